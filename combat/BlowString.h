// The string of blows a fighter is taking: blows that reach it unguarded (those that land in the
// stagger of the one before take no health but count), each within a short time of the one before,
// while the fighter does not answer (no attack of its own, no guard). A blow of the
// same kind as the one before it in the string staggers for less and gives more ground ("Worn"),
// and the string's last allowed blow knocks the fighter down ("Knockdown"): it falls and gets up,
// and blows take no health meanwhile. So one button pressed over and over cannot keep a fighter
// pinned; it opens space for the fallen fighter's answer. The count is the attacker's combo, as the
// battle's combo counter and the practice yard's readout show it.
#pragma once

#include <string>

#include "combat/Fighter.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Signal.h"

class BlowString : public gh::Behaviour {
  public:
    /// Game seconds a string waits for its next blow.
    float StringGap = 1.4f;
    /// The blow that knocks the fighter down.
    int KnockdownAt = 4;

    /// Blows in the string under way (0 when none): what the attacker's combo counter shows.
    int count() const { return count_; }
    /// The health the string under way has taken.
    float damage() const { return damage_; }
    /// Told of each blow the string counts, once count() and damage() include it.
    gh::Signal<> onCounted;

    void OnStart() override;
    void OnUpdate() override;

  private:
    void OnBlow(float taken);
    void End();
    /// The attacker's pose when the blow landed: a slash, the launcher, a kick, or its pose after a bolt.
    std::string KindOfBlow() const;

    gh::Ref<Fighter> fighter;
    gh::Ref<gh::Animator> animator;
    gh::Signal<float, float>::Connection blows;
    int count_ = 0;
    float damage_ = 0;
    bool down_ = false; // the string ended in a knockdown; its count shows until the gap runs out
    double lastBlowAt_ = 0;
    std::string lastKind_;
};
