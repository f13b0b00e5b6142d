// The front end's music: one looping tune on the music bus that goes on through the menu, the
// selection, the loading screen and into the battle, never starting over and never breaking off
// while the next scene is built: its voice belongs to no scene object, and each screen's ScreenMusic
// takes it over as it is created. In the battle it carries on behind the instruction panel and the
// tutorial, and gives way to the fight's own music when that starts. A scene whose ScreenMusic has no
// tune ends it.
#pragma once

#include "platform/audio/Audio.h"
#include "platform/core/Behaviour.h"

class ScreenMusic : public gh::Behaviour {
  public:
    gh::ClipPtr music;
    float volume = 0.5f;
    /// A player whose music takes over: once it plays, this tune stops for good.
    gh::Ref<gh::AudioPlayer> givesWayTo;

    void OnCreate() override;
    void OnUpdate() override;
    /// The next screen starts the tune from its beginning, as in a new process.
    static void StartOver();
    /// The tune sounding now, to be put back after another game has run in the same process.
    struct Playing {
        gh::VoiceId voice = 0;
        const gh::AudioMixer* mixer = nullptr;
        gh::ClipPtr clip;
    };
    static Playing Save() { return {voice_, mixer_, clip_}; }
    static void Restore(const Playing& playing) {
        voice_ = playing.voice;
        mixer_ = playing.mixer;
        clip_ = playing.clip;
    }

  private:
    /// The tune sounding now, on the mixer that plays it; 0 when none.
    static inline gh::VoiceId voice_ = 0;
    static inline const gh::AudioMixer* mixer_ = nullptr;
    static inline gh::ClipPtr clip_;
};
