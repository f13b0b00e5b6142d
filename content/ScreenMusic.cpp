#include "content/ScreenMusic.h"

#include "platform/core/Trace.h"
#include "platform/engine/Engine.h"

void ScreenMusic::StartOver() {
    voice_ = 0;
    mixer_ = nullptr;
    clip_.reset();
}

void ScreenMusic::OnCreate() {
    gh::AudioMixer& mixer = engine().audio();
    const bool sounding = voice_ != 0 && mixer_ == &mixer && mixer.IsPlaying(voice_);
    if (sounding && clip_ == music) return; // the previous screen's tune goes on
    if (sounding) mixer.Stop(voice_);
    StartOver();
    if (!music) return;
    if (gh::Trace& trace = runtime().trace(); trace.Wanted())
        trace.Emit("sound", {{"path", object().Path()}, {"clip", music->name}, {"bus", "music"}});
    voice_ = mixer.Play(music, {volume, gh::SoundBus::Music, true, 0});
    mixer_ = &mixer;
    clip_ = music;
}

void ScreenMusic::OnUpdate() {
    if (!voice_ || !givesWayTo || !givesWayTo->isPlaying()) return;
    engine().audio().Stop(voice_);
    StartOver();
}
