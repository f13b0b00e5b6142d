// The rewarded video that unlocks the stage skip: a finished video skips the stage, one that
// failed or was closed early brings up the fail panel.
#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/services/Adverts.h"

class BattleFields;

class watchvideo : public gh::Behaviour {
  public:
    gh::Ref<BattleFields> BC;

    void watchVideo();
    void ShowAd(const std::string& zone);
    void ifVideoWatched();
    void ifVideoNotWatched();

    void OnStart() override;

  private:
    void AdCallbackhanler(gh::VideoResult result);
};
