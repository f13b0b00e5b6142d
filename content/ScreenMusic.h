// The front end's music: a looping clip on the music bus from the first frame of each front-end
// scene. It goes on from where the previous screen left it, so moving between the menu, the selection
// and the loading screen does not start the tune over. In the battle it carries on behind the
// instruction panel and the tutorial, and gives way to the fight's own music when that starts.
#pragma once

#include "platform/audio/Audio.h"
#include "platform/core/Behaviour.h"

class ScreenMusic : public gh::Behaviour {
  public:
    gh::ClipPtr music;
    /// A player whose music takes over: once it plays, this tune stops for good.
    gh::Ref<gh::AudioPlayer> givesWayTo;

    void OnStart() override;
    void OnUpdate() override;
    /// The next front-end screen starts the tune from its beginning, as in a new process.
    static void StartOver() { carriedOn_ = 0; }

  private:
    gh::Ref<gh::AudioPlayer> player_;
    /// Where the tune stood when the last front-end screen was left (seconds into the clip).
    static inline float carriedOn_ = 0;
};
