// The general animation-state hook of a fighter: on entry it reports the state, plays its sound,
// spawns its effect at the slash anchor and pushes the fighter up; while the state runs it
// pushes the fighter forward and starts the slash effect in a fixed window of the slash states;
// on exit it removes the effect.
#pragma once

#include "combat/FighterStates.h"
#include "platform/animation/Animation.h"
#include "platform/audio/Audio.h"
#include "platform/core/Scene.h"

class Fighter;

class StateBehaviour : public gh::StateHook {
  public:
    float HorizontalForce = 0;
    float VerticalForce = 0;
    gh::ClipPtr SoundEffect;
    float ParticleXrot = 0;
    float ParticleYrot = 0;
    float ParticleZrot = 0;
    float ParticleXrot2 = 0;
    float ParticleYrot2 = 0;
    float ParticleZrot2 = 0;
    FighterStates animationState = IDLE;

  protected:
    gh::Ref<Fighter> fighter;

  public:
    gh::TemplateRef Effect;

  private:
    gh::Ref<gh::Transform> EffectPosition;
    gh::Ref<gh::Object> EffectInstance;

  public:
    void OnStateEnter(gh::Animator& animator, const gh::StateInfo& state, int layer) override;
    void OnStateUpdate(gh::Animator& animator, const gh::StateInfo& state, int layer) override;
    void OnStateExit(gh::Animator& animator, const gh::StateInfo& state, int layer) override;
};
