/*
 * Stamps the start time for the age check in the update, while collisions lead through the caster
 * check to Hurt and then removal.
 */
#include "combat/SpecialAttack.h"

#include "combat/Fighter.h"
#include "platform/core/Clock.h"

void SpecialAttack::OnStart() {
    CreationTime = time().time();
    body = GetComponent<gh::RigidBody>();
    if (body) body->AddRelativeForce(force);
}

void SpecialAttack::OnUpdate() {
    if (time().time() - CreationTime > LifeTime) object().Destroy();
}

void SpecialAttack::OnCollisionEnter(gh::Collider& col) {
    Fighter* struck = col.object().GetComponent<Fighter>();
    // Objects without a Fighter and the caster are ignored, so the projectile survives touching
    // them.
    if (!struck || struck == Caster.get()) return;
    if (Effect && !EffectInstance)
        EffectInstance =
            &scene().Spawn(*Effect, struck->StruckEffectPosition(), struck->transform().rotation());
    struck->Hurt(damage);
    object().Destroy();
}
