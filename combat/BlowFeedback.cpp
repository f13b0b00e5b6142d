#include "combat/BlowFeedback.h"

#include <algorithm>

#include "combat/CameraShake.h"
#include "common/GameNames.h"
#include "platform/engine/Engine.h"
#include "platform/visuals/PoseHold.h"

namespace {
// Where the sparks burst: about the struck fighter's chest.
const gh::Vec3 kSparkOffset{0, 3.2f, 0};
// A rumble's length grows with its strength, from a tick to a thud (real seconds).
constexpr float kRumbleSeconds = 0.1f;
constexpr float kRumbleSecondsAtFull = 0.25f;
} // namespace

void BlowFeedback::OnStart() {
    fighter = GetComponent<Fighter>();
    if (fighter) blow_ = fighter->onBlow.Connect([this](float, float taken) { OnBlow(taken); });
}

void BlowFeedback::OnBlow(float taken) {
    const bool guarded = fighter->Guarding();
    if (taken <= 0 && !guarded) return; // a blow into a stagger: nothing happened
    const float hold = guarded ? HitStopSeconds / 2 : HitStopSeconds;
    Hold(*fighter, hold);
    if (fighter->Opponent) Hold(*fighter->Opponent, hold);
    Shake(guarded ? GuardShake : taken * ShakePerDamage);
    Spark(guarded ? GuardSpark : DamageSpark);
    Rumble(taken, guarded);
    // A launcher's blow lifts the fighter it staggers; one caught mid-swing is staggered where it
    // stands (or, swinging through the blow, not at all).
    if (taken > 0 && !fighter->Attacking() && fighter->Opponent)
        if (auto* attacker = fighter->Opponent->GetComponent<gh::Animator>();
            attacker && attacker->currentState().IsName(FighterPoses::Launcher))
            if (auto* animator = GetComponent<gh::Animator>()) animator->SetTrigger(FighterParams::Launched);
}

void BlowFeedback::Hold(Fighter& who, float seconds) {
    if (auto* pose = who.GetComponent<gh::PoseHold>()) pose->Hold(seconds);
}

void BlowFeedback::Shake(float amplitude) {
    if (auto* shake = scene().FindObjectOfType<CameraShake>()) shake->Shake(amplitude);
}

void BlowFeedback::Spark(const gh::TemplateRef& spark) {
    if (spark) scene().Spawn(*spark, transform().position() + kSparkOffset, gh::Quat::Identity());
}

void BlowFeedback::Rumble(float taken, bool guarded) {
    const bool playerTook = fighter->playerType == Fighter::Player;
    const bool playerDealt = fighter->Opponent && fighter->Opponent->playerType == Fighter::Player;
    if (!playerTook && !playerDealt) return;
    float strength = guarded ? GuardRumble : taken * RumblePerDamage;
    if (!playerTook) strength *= DealtRumbleShare;
    strength = std::min(strength, 1.0f);
    const float seconds = kRumbleSeconds + (kRumbleSecondsAtFull - kRumbleSeconds) * strength;
    engine().rumble().Play(strength, seconds, playerTook ? "taken" : "dealt");
}
