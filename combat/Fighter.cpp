/*
 * Runs one combatant: each frame it feeds both health shares to the animator, then turns the
 * player's controls or the computer's ray test into animator parameters. Nothing here moves the
 * body; the animation states report back through SetCurrentState, and the currentState they leave
 * gates damage, jumps, kicks and the AI's walk. Hurt takes in blows, applies the damage rule and
 * tells onBlow's listeners.
 */
#include "combat/Fighter.h"

#include "combat/GameUtilities.h"
#include "common/BattleFields.h"
#include "common/Fighters.h"
#include "common/GameNames.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"

// Shared by all fighters. Each copies it into health when constructed, so a later change shifts
// HealthPercent at once but leaves existing health as it was.
float Fighter::MaxHealth = kFullHealth;

namespace {
// The computer opponent's reach, in world units.
constexpr float kRayHeight = 3;
constexpr float kReach = 5;
} // namespace

void Fighter::OnStart() {
    myBody = GetComponent<gh::RigidBody>();
    animator = GetComponent<gh::Animator>();
    audioPlayer = GetComponent<gh::AudioPlayer>();
    // The standing shape is kept because HumanInput overwrites the capsule while crouching and
    // needs these values to restore it.
    if (auto* capsule = GetComponent<gh::CapsuleCollider>()) {
        CapsuleHeight = capsule->height();
        CapsuleYPos = capsule->center();
    }
    ResolveOpponent();
}

void Fighter::ResolveOpponent() {
    if (!bc) return;
    if (playerType == AI) {
        Opponent = bc->Player1;
    } else {
        gh::Object* opponent = bc->palayer2Instance.get();
        Opponent = opponent ? opponent->GetComponent<Fighter>() : nullptr;
    }
}

void Fighter::OnUpdate() {
    // Retried every frame while empty, since the other fighter may not exist yet when this one
    // starts.
    if (!Opponent) ResolveOpponent();
    if (animator) {
        animator->SetFloat(FighterParams::health, HealthPercent());
        animator->SetFloat(FighterParams::OpponentHealth, Opponent ? Opponent->HealthPercent() : 1.0f);
    }
    if (enabled) {
        if (playerType == AI) {
            AIInput();
        } else {
            HumanInput();
        }
    }
    // Set again each frame until a state hook records DEAD.
    if (health <= 0 && currentState != DEAD && animator) animator->SetTrigger(FighterParams::Dead);
}

void Fighter::SetCurrentState(FighterStates state) {
    bool changed = state != currentState;
    currentState = state;
    gh::Trace& trace = engine().trace();
    if (changed && trace.Wanted())
        trace.Emit("state", {{"path", object().Path()}, {"value", std::string(FighterStateName(state))}});
}

void Fighter::PlaySound(const gh::ClipPtr& sound) {
    if (audioPlayer) GameUtilities::playSound(sound, *audioPlayer);
}

void Fighter::Hurt(float damage) {
    const float before = health;
    // Health stops at zero: 5 left and a blow of 12 gives 0, and listeners hear (12, 5). Guarded
    // or staggered, they hear (12, 0).
    if (!NoEffect()) health = health >= damage ? health - damage : 0;
    gh::Trace& trace = engine().trace();
    if (trace.Wanted())
        trace.Emit("hurt", {{"path", object().Path()},
                            {"damage", static_cast<double>(damage)},
                            {"health", static_cast<double>(health)}});
    // Also set for a guarded blow, but not at zero health, where OnUpdate asks for Dead instead.
    if (health > 0 && animator) animator->SetTrigger(FighterParams::Hurt);
    onBlow.Emit(damage, before - health);
}

void Fighter::HumanInput() {
    const gh::TouchControls& touch = input().touch;
    const gh::Keyboard& keys = input().keyboard;
    animator->SetBool(FighterParams::WalkForward, touch.Axis(Controls::Horizontal) > 0.5f);
    if (touch.Axis(Controls::Horizontal) < -0.5f) {
        animator->SetBool(FighterParams::WalkBack, true);
    } else {
        // Must come before the Defend check below, which raises the guard again. While the stick
        // is held back the guard is not cleared, so one already raised stays up.
        animator->SetBool(FighterParams::Defend, false);
        animator->SetBool(FighterParams::WalkBack, false);
    }
    if (auto* capsule = GetComponent<gh::CapsuleCollider>()) {
        bool crouching = touch.Axis(Controls::Vertical) < -0.1f;
        capsule->SetCenter(crouching ? gh::Vec3{CapsuleYPos.x, CapsuleYCrouch, CapsuleYPos.z} : CapsuleYPos);
        capsule->SetHeight(crouching ? CapsuleCrouchHeight : CapsuleHeight);
        animator->SetBool(FighterParams::Crouch, crouching);
    }
    if (touch.KeyPressed(gh::KeyCode::Letter(ControlKeys::Jump)) && currentState != ATTACK)
        animator->SetTrigger(FighterParams::Jump);
    if (touch.ButtonHeld(Controls::Defend) || keys.Pressed(gh::KeyCode::Letter(ControlKeys::Defend)))
        animator->SetBool(FighterParams::Defend, true);
    if (touch.ButtonPressed(Controls::Slash) || keys.Pressed(gh::KeyCode::Letter(ControlKeys::Slash)))
        animator->SetTrigger(FighterParams::Slash);
    if (touch.ButtonPressed(Controls::Launcher) || keys.Pressed(gh::KeyCode::Letter(ControlKeys::Launcher)))
        animator->SetTrigger(FighterParams::Launcher);
    // The same button gives Kick from a crouch and Special from any other state.
    if (touch.ButtonPressed(Controls::Kick) || keys.Pressed(gh::KeyCode::Letter(ControlKeys::Kick)))
        animator->SetTrigger(currentState == CROUCH ? FighterParams::Kick : FighterParams::Special);
}

void Fighter::AIInput() {
    if (!Opponent) return;
    const gh::Vec3 position = transform().position();
    // Signed, so the walk needs this fighter on the greater X side: at 8 against 2, d is 6 and it
    // walks; at 7, d is 5 and it stops.
    float d = position.x - Opponent->transform().position().x;
    animator->SetBool(FighterParams::WalkForward, d > ApproachDistance && currentState != ATTACK && !pause);

    auto hit = scene().System<gh::PhysicsWorld>().Raycast(position + gh::Vec3{0, kRayHeight, 0},
                                                          transform().forward(), kReach);
    if (hit && hit->collider->object().tag() == Tags::Player1 && !isAttack) {
        // Raised before the routine starts, because the routine lowers it when done; until then no
        // second attack can begin.
        isAttack = true;
        animator->SetBool(FighterParams::WalkForward, false);
        StartRoutine(attack());
    }
}

// One roll picks the move: 0.8 a double slash, 1.2 the launcher, 1.7 the special. A roll of 0.5 or
// less, or exactly on a boundary, does nothing and frees the AI to roll again.
gh::Routine Fighter::attack() {
    float r = random().Range(0, 2);
    if (0.5f < r && r < 1) {
        animator->SetTrigger(FighterParams::Slash);
        co_await gh::WaitSeconds{0.1f};
        animator->SetTrigger(FighterParams::Slash);
        // Keeps isAttack raised, so a double slash is followed by a four-second rest; the other
        // moves have none.
        co_await gh::WaitSeconds{4};
    } else if (1 < r && r < 1.5f) {
        animator->SetTrigger(FighterParams::Launcher);
    } else if (1.5f < r && r < 2) {
        animator->SetTrigger(FighterParams::Special);
    }
    isAttack = false;
}
