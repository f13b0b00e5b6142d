// The special meter: a fighter's bolt is earned in the fight, not pressed out at will. The meter
// fills by dealing blows that take health, a little by taking them and by guarding them; a bolt
// needs a full meter and empties it, and a fighter has at most one bolt in flight. Every bout
// opens with a full meter, so the first bolt is there to try. The rule is the same for the player
// and the opponent: it is kept in the fighter's animation controller, whose special state is
// reached only while "BoltReady" holds, and a "Special" pressed while it does not is dropped
// rather than kept for later.
#pragma once

#include "combat/Fighter.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Signal.h"

class SpecialMeter : public gh::Behaviour {
  public:
    /// Meter gained per health point a blow takes: dealt, and taken; and per guarded blow.
    float GainPerDealt = 0.03f;
    float GainPerTaken = 0.015f;
    float GainPerGuard = 0.08f;

    /// 0 (empty) to 1 (full).
    float charge() const { return charge_; }
    /// A bolt may be launched now: the meter is full and none of the fighter's bolts is in flight.
    bool ready() const { return ready_; }
    /// Adds to the meter, up to full.
    void Gain(float amount);

    void OnStart() override;
    /// After the animation step: a bolt launched this frame has been spawned and its state entered.
    void OnLateUpdate() override;

  private:
    void OnBlow(float taken);
    bool BoltInFlight() const;

    gh::Ref<Fighter> fighter;
    gh::Ref<gh::Animator> animator;
    gh::Signal<float, float>::Connection blows;
    float charge_ = 1;
    bool ready_ = true;
    bool wasEnabled_ = false;
    bool wasCasting_ = false;
};
