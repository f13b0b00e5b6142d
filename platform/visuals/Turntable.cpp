#include "platform/visuals/Turntable.h"

#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/Object.h"

namespace gh {

void Turntable::OnStart() {
    rest_ = transform().localRotation();
    elapsed_ = 0;
}

void Turntable::OnUpdate() {
    if (periodSeconds <= 0) return;
    elapsed_ = std::fmod(elapsed_ + time().deltaTime(), periodSeconds);
    const float turn = swingDegrees * std::sin(elapsed_ / periodSeconds * 2 * kPi);
    transform().SetLocalRotation(Quat::FromEuler(0, turn, 0) * rest_);
}

} // namespace gh
