/*
 * Ties a fighter's sound, effect and physics push to its animation states. Entry finds the fighter
 * and spawns the effect; the updates and the exit work on that same instance. One hook serves
 * either side of the bout, choosing the effect's rotation by the fighter's tag.
 */
#include "combat/StateBehaviour.h"

#include <array>

#include "combat/Fighter.h"
#include "common/GameNames.h"
#include "platform/physics/Physics.h"
#include "platform/visuals/Particles.h"

namespace {
// Pi / 180: an authored angle of 90 reaches the particles as about 1.571 radians.
constexpr float kDegreesToRadians = 0.017453292f;
// The slash states show their effect between 30% and 50% of their first pass.
constexpr std::array<std::string_view, 3> kSlashStates = {
    FighterPoses::swordHorizontalSlash, FighterPoses::swordVerticalSlash, FighterPoses::Launcher};
constexpr float kSlashWindowStart = 0.3f;
constexpr float kSlashWindowEnd = 0.5f;

gh::ParticleEffect* EffectOn(const gh::Ref<gh::Object>& object) {
    return object ? object->GetComponent<gh::ParticleEffect>() : nullptr;
}
} // namespace

void StateBehaviour::OnStateEnter(gh::Animator& animator, const gh::StateInfo&, int) {
    // Looked up on the first entry and kept; later entries and updates reuse it.
    if (!fighter) fighter = animator.object().GetComponent<Fighter>();
    if (!fighter) return;
    if (SoundEffect) fighter->PlaySound(SoundEffect);
    if (Effect) {
        gh::Object* anchor = fighter->object().FindChild(ObjectNames::SlashAnchor);
        // Also serves as a flag: while it is null, OnStateUpdate starts no slash effect.
        EffectPosition = anchor ? &anchor->transform() : nullptr;
        if (anchor) {
            EffectInstance = &fighter->scene().Spawn(*Effect, anchor->transform().position(),
                                                     anchor->transform().rotation());
        }
        if (auto* particles = EffectOn(EffectInstance)) {
            const std::string& tag = fighter->object().tag();
            if (tag == Tags::Player1) {
                particles->SetStartRotation(gh::Vec3{ParticleXrot, ParticleYrot, ParticleZrot} *
                                            kDegreesToRadians);
            } else if (tag == Tags::Player2) {
                particles->SetStartRotation(gh::Vec3{ParticleXrot2, ParticleYrot2, ParticleZrot2} *
                                            kDegreesToRadians);
            }
        }
    }
    // Reported even when there is no sound, effect or body, because other code reads currentState,
    // as SpecialMeter does to spot a cast.
    fighter->SetCurrentState(animationState);
    if (auto* body = fighter->body()) body->AddRelativeForce({0, VerticalForce, 0});
}

void StateBehaviour::OnStateUpdate(gh::Animator&, const gh::StateInfo& state, int) {
    for (std::string_view name : kSlashStates) {
        // Both ends count: 0.3 and 0.5 are inside, 0.51 is not.
        bool inWindow = state.normalizedTime >= kSlashWindowStart && state.normalizedTime <= kSlashWindowEnd;
        if (!state.IsName(name) || !Effect || !EffectPosition || !inWindow) continue;
        // The window spans several updates; the isPlaying test keeps each of them from restarting
        // a running effect.
        if (auto* particles = EffectOn(EffectInstance); particles && !particles->isPlaying())
            particles->Play();
    }
    // Applied on every update, so the total push grows with the time spent in the state.
    if (fighter)
        if (auto* body = fighter->body()) body->AddRelativeForce({0, 0, HorizontalForce});
}

void StateBehaviour::OnStateExit(gh::Animator&, const gh::StateInfo&, int) {
    if (Effect && EffectInstance) EffectInstance->Destroy();
}
