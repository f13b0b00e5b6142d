// The character selection's mark of the chosen fighter: a bright, gold-edged plate over its button,
// which stays locked while it is chosen.
#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

class ChosenPlate : public gh::Behaviour {
  public:
    /// One plate per fighter, in the buttons' order.
    std::vector<gh::Ref<gh::Object>> plates;

    void OnUpdate() override;
};
