#include "content/ScreenMusic.h"

#include "platform/core/Trace.h"
#include "platform/engine/Engine.h"

void ScreenMusic::StartOver() {
    voice_ = 0;
    mixer_ = nullptr;
    clip_.reset();
}

void ScreenMusic::OnCreate() {
    // Each screen with a tune says so, whether the tune goes on or starts: a run whose clips are
    // silent (headless) has no voice to go on, and its trace must still be that of a run heard.
    if (gh::Trace& trace = runtime().trace(); music && trace.Wanted())
        trace.Emit("sound", {{"path", object().Path()}, {"clip", music->name}, {"bus", "music"}});
    gh::AudioMixer& mixer = engine().audio();
    const bool sounding = voice_ != 0 && mixer_ == &mixer && mixer.IsPlaying(voice_);
    if (sounding && clip_ == music) return; // the previous screen's tune goes on
    if (sounding) mixer.Stop(voice_);
    StartOver();
    if (!music) return;
    voice_ = mixer.Play(music, {volume, gh::SoundBus::Music, true, 0});
    mixer_ = &mixer;
    clip_ = music;
}

void ScreenMusic::OnUpdate() {
    if (!voice_ || !givesWayTo || !givesWayTo->isPlaying()) return;
    engine().audio().Stop(voice_);
    StartOver();
}
