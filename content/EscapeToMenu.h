// Leaves the scene for the main menu when Escape (the phone's back button) is held.
#pragma once

#include "platform/core/Behaviour.h"

class EscapeToMenu : public gh::Behaviour {
  public:
    void OnUpdate() override;
};
