// A trigger volume that moves one object to another's position when anything enters it.
#pragma once

#include "platform/core/Behaviour.h"

class Teleportation : public gh::Behaviour {
  public:
    gh::Ref<gh::Object> tagobj; // the destination
    gh::Ref<gh::Object> posion; // what is moved

    void OnTriggerEnter(gh::Collider& col) override;
};
