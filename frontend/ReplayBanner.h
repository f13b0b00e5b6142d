// The banner over a bout being watched again: "REPLAY" with who fights whom where, what the replay
// is doing (playing, paused, at twice the speed) and the buttons that pause it, speed it up and
// leave it. The player's own keys and gamepad work them as well: Space or P pauses and plays on,
// 2 or Tab switches between normal and twice the speed, Escape (the phone's back, the pad's Start)
// leaves. The replayed game never sees any of it: its input is the recording's.
//
//   FollowShownFrame - the theatre calls it once a shown frame, paused or not: the keys, then the
//                      labels of the banner on show (a paused replay's scene runs no frames)
//   DressTheatre     - gives a theatre the banner's each-frame step and `decorate` for its scenes
#pragma once

#include <functional>
#include <string>

#include "common/ReplayTheatre.h"
#include "platform/core/Behaviour.h"
#include "platform/ui/UI.h"

class ReplayBanner : public gh::Behaviour {
  public:
    gh::Ref<gh::Text> title;
    gh::Ref<gh::Text> matchText;
    gh::Ref<gh::Text> pauseLabel;
    gh::Ref<gh::Text> speedLabel;

    /// The banner's buttons.
    void TogglePause();
    void ToggleSpeed();
    void LeaveReplay();

    /// "Kaelen vs Mara · Emberpit · bout 2".
    static std::string MatchLine(const KeptReplay& replay);
    static void FollowShownFrame();
    static void DressTheatre(ReplayTheatre& theatre, std::function<void(gh::Scene&)> decorate);

    void OnCreate() override;
    void OnUpdate() override;

  private:
    /// The labels follow the theatre's state.
    void Show();
    /// The banner of the scene a replay shows now; none between replays.
    static inline gh::Ref<ReplayBanner> onShow;
};
