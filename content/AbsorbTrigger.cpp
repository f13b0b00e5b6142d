/*
 * Clears the named trigger from three state callbacks, so a trigger set while the state runs is
 * gone by exit.
 */
#include "content/AbsorbTrigger.h"

void AbsorbTrigger::OnStateEnter(gh::Animator& animator, const gh::StateInfo&, int) {
    animator.ResetTrigger(trigger_);
}

void AbsorbTrigger::OnStateUpdate(gh::Animator& animator, const gh::StateInfo&, int) {
    animator.ResetTrigger(trigger_);
}

void AbsorbTrigger::OnStateExit(gh::Animator& animator, const gh::StateInfo&, int) {
    animator.ResetTrigger(trigger_);
}
