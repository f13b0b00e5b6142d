#include "combat/TrainingDummy.h"

#include "common/GameNames.h"

void TrainingDummy::OnStart() {
    fighter = GetComponent<Fighter>();
    animator = GetComponent<gh::Animator>();
}

void TrainingDummy::OnUpdate() {
    if (!fighter || !animator) return;
    // Only an attacking dummy takes the computer's input; the others are driven from here.
    fighter->enabled = mode == Attack;
    if (mode == Attack) return;
    animator->SetBool(FighterParams::Defend, mode == Guard);
    const Fighter* opponent = fighter->Opponent.get();
    const bool far =
        opponent && transform().position().x - opponent->transform().position().x > Fighter::ApproachDistance;
    animator->SetBool(FighterParams::WalkForward, mode == WalkIn && far && fighter->currentState != ATTACK);
}
