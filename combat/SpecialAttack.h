// The special attack's projectile: pushed once when it starts, it flies under physics, damages
// the first fighter other than its caster that it hits and disappears, or disappears after its lifetime.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"

class Fighter;

class SpecialAttack : public gh::Behaviour {
  public:
    gh::Ref<Fighter> Caster;

  private:
    gh::Ref<gh::RigidBody> body;

  public:
    gh::Vec3 force;
    float LifeTime = 2;

  private:
    double CreationTime = 0;

  public:
    float damage = 0;
    gh::TemplateRef Effect;

  private:
    gh::Ref<gh::Object> EffectInstance;

  public:
    void OnStart() override;
    void OnUpdate() override;
    void OnCollisionEnter(gh::Collider& col) override;
};
