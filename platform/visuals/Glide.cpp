/*
 * Carries an object along a straight line: OnStart rewinds the clock and places it, OnUpdate
 * advances the clock up to `seconds`, and Place derives position and rotation from that clock
 * alone.
 */
#include "platform/visuals/Glide.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/Object.h"

namespace gh {

Quat Glide::LookAt(const Vec3& eye, const Vec3& target) {
    const Vec3 d = target - eye;
    const float yaw = std::atan2(d.x, d.z) / kDegToRad;
    const float pitch = std::atan2(-d.y, std::hypot(d.x, d.z)) / kDegToRad;
    return Quat::FromEuler(pitch, yaw, 0);
}

void Glide::OnStart() {
    elapsed_ = 0;
    Place();
}

void Glide::OnUpdate() {
    if (elapsed_ >= seconds) return;
    elapsed_ = std::min(elapsed_ + time().deltaTime(), seconds);
    Place();
}

void Glide::Place() {
    const float t = seconds > 0 ? elapsed_ / seconds : 1;
    // Smoothstep: a quarter of the way through, t = 0.25 gives 0.156.
    const float eased = t * t * (3 - 2 * t);
    const Vec3 eye = Lerp(from, to, eased);
    transform().SetLocalPosition(eye);
    transform().SetLocalRotation(LookAt(eye, Lerp(lookFrom, lookTo, eased)));
}

} // namespace gh
