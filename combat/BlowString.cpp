#include "combat/BlowString.h"

#include "common/GameNames.h"
#include "platform/core/Clock.h"

void BlowString::OnStart() {
    fighter = GetComponent<Fighter>();
    animator = GetComponent<gh::Animator>();
    if (fighter) blows = fighter->onBlow.Connect([this](float, float taken) { OnBlow(taken); });
}

std::string BlowString::KindOfBlow() const {
    if (!fighter->Opponent) return {};
    const auto* attacker = fighter->Opponent->GetComponent<gh::Animator>();
    return attacker ? std::string(attacker->currentState().name) : std::string();
}

void BlowString::End() {
    count_ = 0;
    damage_ = 0;
    down_ = false;
    lastKind_.clear();
}

void BlowString::OnBlow(float taken) {
    if (!animator) return;
    const FighterStates state = fighter->currentState;
    // Guarded, or met with a swing of its own: the string is broken.
    if (state == DEFEND || state == DEFENDHIT || fighter->Attacking()) return End();
    // A blow into the stagger of the one before takes no health but keeps the string going; a
    // fighter already down is out of it.
    if (taken <= 0 && (state != HURT || down_)) return;
    const double now = time().time();
    if (down_ || now - lastBlowAt_ > StringGap) End();
    const std::string kind = KindOfBlow();
    ++count_;
    damage_ += taken;
    animator->SetBool(FighterParams::Worn, count_ > 1 && kind == lastKind_);
    lastKind_ = kind;
    lastBlowAt_ = now;
    if (count_ >= KnockdownAt && fighter->health > 0) {
        animator->SetTrigger(FighterParams::Knockdown);
        down_ = true;
    }
    onCounted.Emit();
}

void BlowString::OnUpdate() {
    if (count_ == 0 || !fighter) return;
    const bool answered = !down_ && (fighter->Attacking() || fighter->currentState == DEFEND ||
                                     fighter->currentState == DEFENDHIT);
    if (answered || time().time() - lastBlowAt_ > StringGap) End();
}
