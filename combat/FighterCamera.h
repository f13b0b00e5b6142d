// The battle camera: after all other per-frame work it frames both fighters, centred between
// them and pulled back along Z as they move apart. Its framing values come from the fighter and
// stage tables (common/Fighters.h, common/Stages.h).
#pragma once

#include <vector>

#include "platform/core/Behaviour.h"

class BattleFields;
struct CameraFraming;

class FighterCamera : public gh::Behaviour {
    gh::Ref<gh::Transform> Player1;
    gh::Ref<gh::Transform> Player2;

  public:
    std::vector<gh::Ref<gh::Transform>> CameraPos;
    float yOffset = 2;
    float minDistance = 7.5f;

  private:
    float xMin = 0, xMax = 0;
    float yMin = 0, yMax = 0;

  public:
    float distanceOffset = 0;
    gh::Ref<BattleFields> bc;

    void OnStart() override;
    void OnLateUpdate() override;

  private:
    void FindFighters();
    void Frame(const CameraFraming& framing);
};
