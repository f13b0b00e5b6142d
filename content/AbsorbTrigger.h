// A state hook that lets a state swallow a trigger instead of leaving it pending: the trigger is
// cleared on entry, on every update and on exit. On the hurt and blocked-hit states it makes a
// blow that lands during the stagger spend itself there, so the fighter is not staggered again
// by it after recovering.
#pragma once

#include <string>

#include "platform/animation/Animation.h"

class AbsorbTrigger : public gh::StateHook {
  public:
    explicit AbsorbTrigger(std::string trigger) : trigger_(std::move(trigger)) {}

    void OnStateEnter(gh::Animator& animator, const gh::StateInfo&, int) override;
    void OnStateUpdate(gh::Animator& animator, const gh::StateInfo&, int) override;
    void OnStateExit(gh::Animator& animator, const gh::StateInfo&, int) override;

  private:
    std::string trigger_;
};
