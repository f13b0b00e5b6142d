// The alternative rig's state hook: plays its effect in the attack states, moves the rig with
// its character mover, and clears the rig's parameters when a state ends.
#pragma once

#include "platform/animation/Animation.h"

class ss : public gh::StateHook {
  public:
    float horizontalSpeed = 0;
    float verticalSpeed = 0;
    bool StateMovement = false;

    void OnStateEnter(gh::Animator& animator, const gh::StateInfo& state, int layer) override;
    void OnStateUpdate(gh::Animator& animator, const gh::StateInfo& state, int layer) override;
    void OnStateExit(gh::Animator& animator, const gh::StateInfo& state, int layer) override;
};
