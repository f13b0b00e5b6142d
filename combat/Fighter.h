// One combatant of a bout: health and the damage rule, the mirror of its animation state, the
// animation parameters fed every frame, and the input that drives it (the player's controls or
// the computer opponent). A fighter never moves itself: its animation states and their hooks do.
#pragma once

#include <string>

#include "combat/FighterStates.h"
#include "platform/animation/Animation.h"
#include "platform/audio/Audio.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Signal.h"
#include "platform/physics/Physics.h"

class BattleFields;

class Fighter : public gh::Behaviour {
  public:
    enum PlayerType { Player = 0, AI = 1 };

    static float MaxHealth;
    float health = MaxHealth;
    /// The computer opponent walks in while it stands farther than this from its opponent along X.
    static constexpr float ApproachDistance = 5;

  private:
    float CapsuleHeight = 0;
    gh::Vec3 CapsuleYPos;

  public:
    float CapsuleYCrouch = 0;
    float CapsuleCrouchHeight = 0;

  private:
    bool isAttack = false;

  public:
    /// The fighter's own input switch (not the engine's component switch).
    bool enabled = false;
    /// Set by the pause panel on the opponent: stops the AI walking forward.
    bool pause = false;
    PlayerType playerType = Player;
    FighterStates currentState = IDLE;

  private:
    gh::Ref<gh::AudioPlayer> audioPlayer;

  public:
    std::string FighterName;
    gh::Ref<Fighter> Opponent;
    gh::Ref<BattleFields> bc;

  protected:
    gh::Ref<gh::Animator> animator;

  private:
    gh::Ref<gh::RigidBody> myBody;

  public:
    float HealthPercent() const { return health / MaxHealth; }
    gh::RigidBody* body() const { return myBody.get(); }
    bool Attacking() const {
        return currentState == ATTACK || currentState == CROUCHSLASH || currentState == SPECIAL ||
               currentState == LAUNCHER;
    }
    /// On guard, or taking a blow on it.
    bool Guarding() const { return currentState == DEFEND || currentState == DEFENDHIT; }
    bool NoEffect() const {
        return currentState == DEFEND || currentState == HURT || currentState == DEFENDHIT;
    }
    /// Where the effect of a blow that struck this fighter appears: above its feet.
    gh::Vec3 StruckEffectPosition() const { return transform().position() + gh::Vec3{0, 4, 0}; }

    /// Written by the animation-state hooks when their state is entered.
    void SetCurrentState(FighterStates state);
    void PlaySound(const gh::ClipPtr& sound);
    virtual void Hurt(float damage);
    /// Told of every call of Hurt, after the damage rule has run: the damage dealt and the health
    /// it took (0 when guarded or staggered). The blows' presentation (BlowFeedback), the string of
    /// blows (BlowString), the special meter (SpecialMeter) and the practice yard's readout listen.
    gh::Signal<float, float> onBlow;
    void HumanInput();
    void AIInput();

    void OnStart() override;
    void OnUpdate() override;

  private:
    void ResolveOpponent();
    gh::Routine attack();
};
