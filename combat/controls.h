// Input of the alternative character rig: the touch controls set its animation parameters.
#pragma once

#include "platform/core/Behaviour.h"

class controls : public gh::Behaviour {
  public:
    void OnUpdate() override;
};
