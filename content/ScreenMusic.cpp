#include "content/ScreenMusic.h"

void ScreenMusic::OnStart() {
    player_ = GetComponent<gh::AudioPlayer>();
    if (!player_ || !music) return;
    player_->bus = gh::SoundBus::Music;
    player_->SetLoop(true);
    player_->SetClip(music);
    player_->SetTime(carriedOn_);
    player_->Play();
}

void ScreenMusic::OnUpdate() {
    if (!player_ || !player_->isPlaying()) return;
    if (givesWayTo && givesWayTo->isPlaying()) {
        player_->Stop();
        return;
    }
    carriedOn_ = player_->time();
}
