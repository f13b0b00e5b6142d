// The special-attack state's hook: everything a state hook does on entry, then it launches the
// projectile in front of the fighter.
#pragma once

#include "combat/StateBehaviour.h"

class SpecialStateBehaviour : public StateBehaviour {
  public:
    gh::TemplateRef Special;

  private:
    float xvalue = 2;

  public:
    void OnStateEnter(gh::Animator& animator, const gh::StateInfo& state, int layer) override;
};
