/*
 * Plays the rig's effect and moves it from inside its animation states. It is the other half of
 * controls: that class raises a, b and move and writes movevalue, while this hook reads the value
 * and lowers the flags.
 */
#include "combat/ss.h"

#include "common/GameNames.h"
#include "platform/core/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/visuals/Particles.h"

namespace {
void PlayEffect(gh::Animator& animator) {
    if (auto* effect = animator.object().GetComponentInChildren<gh::ParticleEffect>()) effect->Play();
}
} // namespace

void ss::OnStateEnter(gh::Animator& animator, const gh::StateInfo& state, int) {
    if (state.IsName(RigPoses::Fireball)) PlayEffect(animator);
}

void ss::OnStateUpdate(gh::Animator& animator, const gh::StateInfo& state, int) {
    if (state.IsName(RigPoses::Launcher) && state.normalizedTime >= 0.3f && state.normalizedTime <= 0.5f)
        PlayEffect(animator);
    // Movement is opt-in per hook; the effect above plays either way.
    if (!StateMovement) return;
    auto* mover = animator.object().GetComponent<gh::CharacterMover>();
    if (!mover) return;
    // Overwritten on each moving update, so the parameter decides the speed, not a value set on
    // the field.
    horizontalSpeed = animator.GetFloat(RigParams::movevalue);
    const float dt = animator.engine().time().deltaTime();
    const gh::Vec3 forward = animator.transform().forward();
    // Scaled by the frame time: a movevalue of 1 over 0.02 seconds moves 0.02 units.
    mover->Move(forward * horizontalSpeed * dt);
    mover->Move(forward * verticalSpeed * dt);
}

// Each state lowers only its own flag, so a button pressed for another state stays pending.
void ss::OnStateExit(gh::Animator& animator, const gh::StateInfo& state, int) {
    if (state.IsName(RigPoses::Launcher)) animator.SetBool(RigParams::a, false);
    if (state.IsName(RigPoses::Fireball)) animator.SetBool(RigParams::b, false);
    if (state.IsName(RigPoses::MoveForward)) animator.SetBool(RigParams::move, false);
}
