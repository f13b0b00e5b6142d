// A hit volume on a fighter's weapon or limb: touching the other fighter while its owner is
// attacking deals Damage and shows a short hit effect above the struck fighter.
#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Scene.h"

class Fighter;

class HitBox : public gh::Behaviour {
  public:
    std::string AttackName;
    float Damage = 0;
    gh::Ref<Fighter> owner;
    gh::TemplateRef Effect;

  private:
    gh::Ref<gh::Object> EffectInstance;

  public:
    void OnTriggerEnter(gh::Collider& col) override;
};
