// The practice yard's dummy: a fighter whose input is chosen from the yard. It stands, guards,
// walks in on the player without striking, or fights as a computer opponent does (its AIInput).
// Like every fighter it acts only through its animation controller's parameters.
#pragma once

#include "combat/Fighter.h"
#include "platform/animation/Animation.h"
#include "platform/core/Behaviour.h"

class TrainingDummy : public gh::Behaviour {
  public:
    enum Mode { Stand, Guard, WalkIn, Attack };
    static constexpr int kModeCount = 4;

    Mode mode = Stand;

    void OnStart() override;
    void OnUpdate() override;

  private:
    gh::Ref<Fighter> fighter;
    gh::Ref<gh::Animator> animator;
};
