#include "platform/visuals/SpringBones.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/Object.h"

namespace gh {

namespace {

// The shortest turn taking unit `from` onto unit `to`.
Quat TurnBetween(const Vec3& from, const Vec3& to) {
    const Vec3 axis = Cross(from, to);
    const float c = std::clamp(Dot(from, to), -1.0f, 1.0f);
    const float s = Length(axis);
    if (s < 1e-6f) return {};
    return Quat::AxisAngle(axis / s, std::atan2(s, c));
}

// The longest step a spring takes at once: a long frame is cut into these, so it stays stable.
constexpr float kStep = 1.0f / 120;

} // namespace

void SpringBones::Add(Object& bone, float length, float stiffness, float damping, float reachDegrees) {
    Spring s;
    s.bone = &bone;
    s.length = length;
    s.stiffness = stiffness;
    s.damping = damping;
    s.reachDegrees = reachDegrees;
    s.rest = bone.transform().localRotation();
    springs_.push_back(s);
}

void SpringBones::OnLateUpdate() {
    const float dt = time().deltaTime();
    if (dt <= 0) return;
    for (Spring& s : springs_) {
        Transform& t = s.bone->transform();
        const Object* parent = s.bone->parent();
        const Quat parentRotation = parent ? parent->transform().rotation() : Quat{};
        const Vec3 root = t.position();
        const Vec3 restDirection = (parentRotation * s.rest).Rotate({0, -1, 0});
        const Vec3 restTip = root + restDirection * s.length;
        if (!s.started) {
            s.tip = restTip;
            s.velocity = {};
            s.started = true;
        }
        const int steps = std::min(8, static_cast<int>(std::ceil(dt / kStep)));
        const float h = dt / static_cast<float>(steps);
        const float keep = std::pow(s.damping, h);
        for (int i = 0; i < steps; ++i) {
            s.velocity = (s.velocity + (restTip - s.tip) * (s.stiffness * h)) * keep;
            s.tip += s.velocity * h;
        }
        // Held at its length from the root, and within its reach of rest.
        Vec3 direction = Normalized(s.tip - root);
        if (Length(direction) < 0.5f) direction = restDirection;
        const float reach = s.reachDegrees * kDegToRad;
        const float angle = std::acos(std::clamp(Dot(direction, restDirection), -1.0f, 1.0f));
        if (angle > reach) {
            const Vec3 axis = Normalized(Cross(restDirection, direction));
            direction =
                Length(axis) > 0.5f ? Quat::AxisAngle(axis, reach).Rotate(restDirection) : restDirection;
        }
        s.tip = root + direction * s.length;
        // The turn, seen from the parent, that carries the rest direction onto the tip's.
        const Quat toParent = parentRotation.Conjugate();
        const Quat turn = TurnBetween(toParent.Rotate(restDirection), toParent.Rotate(direction));
        t.SetLocalRotation(turn * s.rest);
    }
}

} // namespace gh
