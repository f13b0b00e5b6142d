#include "platform/visuals/Turntable.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/Object.h"

namespace gh {

namespace {
// A gap in its updates longer than this means it was hidden and is shown again.
constexpr double kShownAgainAfter = 0.25;
} // namespace

void Turntable::OnStart() {
    rest_ = transform().localRotation();
    elapsed_ = 0;
    lastSeen_ = time().time();
}

void Turntable::OnUpdate() {
    const double now = time().time();
    if (now - lastSeen_ > kShownAgainAfter) elapsed_ = 0;
    lastSeen_ = now;
    const float length = periodSeconds * static_cast<float>(swings);
    if (periodSeconds <= 0 || elapsed_ >= length) return;
    elapsed_ = std::min(elapsed_ + time().deltaTime(), length);
    const float turn = swingDegrees * std::sin(elapsed_ / periodSeconds * 2 * kPi);
    transform().SetLocalRotation(Quat::FromEuler(0, turn, 0) * rest_);
}

} // namespace gh
