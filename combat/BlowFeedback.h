// How a blow reads on the fighter it reaches, beyond the damage rule: a short hit-stop of both
// fighters' poses, a camera shake scaled to the health the blow took, a spark that tells a
// damaging blow from a guarded one, a rumble of the player's gamepad or phone for a blow the
// player took or dealt, and a launcher's lift. It listens to its fighter's Hurt (Fighter::onBlow)
// and changes no health, state, time or routine: the hit-stop, the shake and the rumble are for
// the senses only (PoseHold, CameraShake, the engine's Rumble) and the lift is asked of the
// fighter's animation controller ("Launched"), whose state's hook gives the push.
#pragma once

#include "combat/Fighter.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Scene.h"

class BlowFeedback : public gh::Behaviour {
  public:
    /// Spawned above the fighter for a blow that took health, and for one the guard stopped.
    gh::TemplateRef DamageSpark;
    gh::TemplateRef GuardSpark;
    /// Real seconds for which both fighters' poses hold after a damaging blow (half on a guard).
    float HitStopSeconds = 0.09f;
    /// Camera shake per health point taken, and for a guarded blow.
    float ShakePerDamage = 0.02f;
    float GuardShake = 0.06f;
    /// Rumble strength (0..1) per health point the player took, the share of it for a blow the
    /// player dealt, and the strength of a guarded blow either way.
    float RumblePerDamage = 0.04f;
    float DealtRumbleShare = 0.6f;
    float GuardRumble = 0.1f;

    void OnStart() override;

  private:
    void OnBlow(float taken);
    void Hold(Fighter& who, float seconds);
    void Shake(float amplitude);
    void Spark(const gh::TemplateRef& spark);
    void Rumble(float taken, bool guarded);

    gh::Ref<Fighter> fighter;
    gh::Signal<float, float>::Connection blow_;
};
