/*
 * Runs the general entry hook first, because that fills in fighter, which gives the spawn position
 * and scene.
 */
#include "combat/SpecialStateBehaviour.h"

#include "combat/Fighter.h"
#include "combat/SpecialAttack.h"

void SpecialStateBehaviour::OnStateEnter(gh::Animator& animator, const gh::StateInfo& state, int layer) {
    Fighter* self = animator.object().GetComponent<Fighter>();
    xvalue = self && self->playerType == Fighter::AI ? -2.0f : 2.0f;
    StateBehaviour::OnStateEnter(animator, state, layer);
    if (!Special || !fighter) return;
    gh::Object& copy = fighter->scene().Spawn(
        *Special, fighter->transform().position() + gh::Vec3{xvalue, 4, 0}, gh::Quat::Identity());
    // Without a caster the projectile could strike the fighter that launched it.
    if (auto* projectile = copy.GetComponent<SpecialAttack>()) projectile->Caster = fighter;
}
