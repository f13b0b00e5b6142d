// The battle scene's advert schedule: which placement follows each cleared stage, and the
// advert hooks of the battle panels.
#pragma once

#include "platform/core/Behaviour.h"

namespace gh {
class PlacementInterstitial;
}
class AdsScript;
class BattleFields;

class GameManager : public gh::Behaviour {
  public:
    gh::Ref<AdsScript> AdsObj;
    gh::Ref<gh::PlacementInterstitial> placementAds;
    /// A stage clear waiting for its advert to be scheduled.
    bool win = false;
    gh::Ref<BattleFields> bc;
    /// Holding L sets `win`: a developer's shortcut to the stage-clear adverts. L is also the
    /// player's launcher key, so the shortcut is on only for a game started with --dev-keys.
    /// Process-wide.
    static inline bool developerKeys = false;

    void pauseMenu() {}
    void restart();
    void Home();
    void startOk();
    void rateUs() {}
    void noRate() {}
    void watchVideo();
    void HomeSuccess() {}

    void OnStart() override;
    void OnUpdate() override;

  private:
    gh::Routine Add1();
    gh::Routine Add2();
    gh::Routine Add3();
    gh::Routine Add4();
};
