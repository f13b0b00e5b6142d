#include "combat/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Clock.h"
#include "platform/visuals/Visuals.h"

namespace {
// Below this the shake is over and the view sits still.
constexpr float kStill = 0.005f;
} // namespace

void CameraShake::Shake(float amplitude) {
    amplitude_ = std::max(amplitude_, amplitude);
}

void CameraShake::OnLateUpdate() {
    auto* camera = GetComponent<gh::Camera>();
    if (!camera) return;
    if (amplitude_ < kStill) {
        amplitude_ = 0;
        camera->viewOffset = {};
        return;
    }
    // Two unrelated wobbles, so that the view does not just slide along a line.
    const auto t = static_cast<float>(time().unscaledTime());
    camera->viewOffset = gh::Vec3{std::sin(t * 71.0f), std::sin(t * 53.0f + 1.3f), 0} * amplitude_;
    amplitude_ *= std::exp2(-time().unscaledDeltaTime() / HalfLife);
}
