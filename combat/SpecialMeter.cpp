/*
 * Turns blows into charge and publishes the result to the animation controller. Blow signals add
 * charge as they arrive; the late update then refills or empties the meter on state changes and
 * derives BoltReady from what is left.
 */
#include "combat/SpecialMeter.h"

#include <algorithm>

#include "combat/SpecialAttack.h"
#include "common/GameNames.h"
#include "platform/core/Scene.h"

void SpecialMeter::OnStart() {
    fighter = GetComponent<Fighter>();
    animator = GetComponent<gh::Animator>();
    if (fighter) blows = fighter->onBlow.Connect([this](float, float taken) { OnBlow(taken); });
}

void SpecialMeter::Gain(float amount) {
    charge_ = std::min(1.0f, charge_ + amount);
}

// With the default rates a blow taking 9 health gives this fighter 0.135 and its opponent 0.27.
void SpecialMeter::OnBlow(float taken) {
    if (taken > 0) {
        Gain(taken * GainPerTaken);
        if (fighter->Opponent)
            if (auto* dealer = fighter->Opponent->GetComponent<SpecialMeter>())
                dealer->Gain(taken * GainPerDealt);
    } else if (fighter->currentState == DEFEND || fighter->currentState == DEFENDHIT) {
        Gain(GainPerGuard);
    }
}

bool SpecialMeter::BoltInFlight() const {
    for (const auto& root : scene().roots()) {
        // A bolt already marked for destruction no longer holds back the next one.
        if (root->name() != ObjectNames::SpecialProjectile || root->destroyRequested()) continue;
        if (const auto* bolt = root->GetComponent<SpecialAttack>();
            bolt && bolt->Caster.get() == fighter.get())
            return true;
    }
    return false;
}

void SpecialMeter::OnLateUpdate() {
    if (!fighter || !animator) return;
    // A bout begins: the opponent stays from bout to bout, the player's fighter is new each time.
    if (fighter->enabled && !wasEnabled_) charge_ = 1;
    wasEnabled_ = fighter->enabled;
    const bool casting = fighter->currentState == SPECIAL;
    // Empties only on the frame the state is entered, so charge gained later in the same cast is
    // kept.
    if (casting && !wasCasting_) charge_ = 0;
    wasCasting_ = casting;
    ready_ = charge_ >= 1 && !BoltInFlight();
    animator->SetBool(FighterParams::BoltReady, ready_);
    if (!ready_) animator->ResetTrigger(FighterParams::Special);
}
