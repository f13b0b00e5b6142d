// Removes its object four seconds after it starts (short-lived effects).
#pragma once

#include "platform/core/Behaviour.h"

class Destroy : public gh::Behaviour {
  public:
    void OnStart() override { object().Destroy(4); }
};
