// How the battle banner looks while its animation runs: the big word of the current banner
// state, popping in and fading out with the state's time.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/ui/UI.h"

class BannerLook : public gh::Behaviour {
  public:
    gh::Ref<gh::Text> label;

    void OnLateUpdate() override;
};
