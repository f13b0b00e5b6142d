/*
 * Keeps both fighters in view by centring on the box around their positions and backing off along
 * Z by their X distance. Framing values are set at the start from the character, and from the
 * stage whenever a fighter has to be looked up again.
 */
#include "combat/FighterCamera.h"

#include "common/BattleFields.h"
#include "common/Fighters.h"
#include "common/Stages.h"

namespace {

gh::Transform* TransformOf(const gh::Ref<gh::Object>& object) {
    return object ? &object->transform() : nullptr;
}

} // namespace

void FighterCamera::FindFighters() {
    Player1 = TransformOf(bc->palayer1Instance);
    Player2 = TransformOf(bc->palayer2Instance);
}

void FighterCamera::Frame(const CameraFraming& f) {
    yOffset = f.yOffset;
    minDistance = f.minDistance;
    distanceOffset = f.distanceOffset;
}

// The first bout is framed by the selected character, later ones by the current stage.
void FighterCamera::OnStart() {
    FindFighters();
    const int c = bc->PlayerCharacter;
    if (IsFighter(c)) {
        if (const auto& opening = kFighterLooks[static_cast<std::size_t>(c)].openingFraming) Frame(*opening);
    }
}

void FighterCamera::OnLateUpdate() {
    // This frame only looks up and reframes; the camera moves again once both are found.
    if (!Player1 || !Player2) {
        FindFighters();
        const int s = BattleFields::StageIndex;
        if (IsStage(s)) Frame(kStages[static_cast<std::size_t>(s)].framing);
        return;
    }
    const gh::Vec3 a = Player1->position();
    const gh::Vec3 b = Player2->position();
    xMin = xMax = a.x;
    yMin = yMax = a.y;
    if (b.x < xMin) xMin = b.x;
    if (b.x > xMax) xMax = b.x;
    if (b.y < yMin) yMin = b.y;
    if (b.y > yMax) yMax = b.y;
    const float span = xMax - xMin;
    // Close fighters do not pull the camera in further: at X -2 and 4 the span is 6, so the
    // default minimum of 7.5 is used.
    const float pullBack = span < minDistance ? minDistance : span;
    transform().SetPosition(
        {(xMin + xMax) * 0.5f, (yMin + yMax) * 0.5f + yOffset, distanceOffset - pullBack});
}
