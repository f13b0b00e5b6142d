/*
 * Turns a trigger contact into a blow: the filters run first, then the effect is placed and the
 * struck fighter takes Damage.
 */
#include "combat/HitBox.h"

#include "combat/Fighter.h"
#include "common/GameNames.h"
#include "platform/physics/Physics.h"

namespace {
constexpr float kEffectSeconds = 0.5f;
} // namespace

void HitBox::OnTriggerEnter(gh::Collider& col) {
    gh::Object& other = col.object();
    if (other.tag() != Tags::Player1 && other.tag() != Tags::Player2) return;
    Fighter* struck = other.GetComponent<Fighter>();
    if (!owner || !owner->Attacking()) return;
    // The owner carries one of the accepted tags too, so without this comparison its own body
    // would count as struck.
    if (!struck || struck == owner.get()) return;
    if (Effect && !EffectInstance)
        EffectInstance = &scene().Spawn(*Effect, struck->StruckEffectPosition(), gh::Quat::Identity());
    struck->Hurt(Damage);
    if (EffectInstance) EffectInstance->Destroy(kEffectSeconds);
}
