#include "combat/FighterCamera.h"

#include <array>
#include <optional>

#include "common/BattleFields.h"
#include "frontend/Manager.h"

namespace {

struct Framing {
    float yOffset, minDistance, distanceOffset;
};

// The first bout of a battle scene is framed by the selected character (character 2 keeps the
// authored values); later bouts by the current stage.
constexpr std::array<std::optional<Framing>, 4> kByCharacter = {
    Framing{5.11f, 4.4f, 5.47f}, Framing{4.85f, 7.3f, 7.4f}, std::nullopt, Framing{5, 2.08f, -326.62f}};
constexpr std::array<Framing, 4> kByStage = {Framing{5.11f, 571.3f, 239.46f}, Framing{5.11f, 4.4f, 5.47f},
                                             Framing{4.85f, 7.3f, 7.4f}, Framing{4.85f, -7.2f, 23.95f}};

gh::Transform* TransformOf(const gh::Ref<gh::Object>& object) {
    return object ? &object->transform() : nullptr;
}

} // namespace

void FighterCamera::FindFighters() {
    Player1 = TransformOf(bc->palayer1Instance);
    Player2 = TransformOf(bc->palayer2Instance);
}

void FighterCamera::OnStart() {
    FindFighters();
    const int c = Manager::CharacterIndex;
    if (c >= 0 && c < 4 && kByCharacter[static_cast<std::size_t>(c)]) {
        const Framing& f = *kByCharacter[static_cast<std::size_t>(c)];
        yOffset = f.yOffset;
        minDistance = f.minDistance;
        distanceOffset = f.distanceOffset;
    }
}

void FighterCamera::OnLateUpdate() {
    if (!Player1 || !Player2) {
        FindFighters();
        const int s = BattleFields::StageIndex;
        if (s >= 0 && s < 4) {
            const Framing& f = kByStage[static_cast<std::size_t>(s)];
            yOffset = f.yOffset;
            minDistance = f.minDistance;
            distanceOffset = f.distanceOffset;
        }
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
    const float pullBack = span < minDistance ? minDistance : span;
    transform().SetPosition(
        {(xMin + xMax) * 0.5f, (yMin + yMax) * 0.5f + yOffset, distanceOffset - pullBack});
}
