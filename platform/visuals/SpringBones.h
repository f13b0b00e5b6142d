// Secondary motion: bones that hang from a figure and follow it with a little lag (hair, coat
// tails), for the eye only.
//
// Each spring bone's tip (a point `length` along its rest direction) is a damped mass pulled back
// toward where the rest pose would hold it; after animation, the bone is turned to point at the
// tip. It runs on game time, so a paused fight holds it still, and it touches nothing but the local
// rotations of its own bones, which carry no colliders: what the fight does never depends on it.
#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace gh {

class SpringBones final : public Behaviour {
  public:
    struct Spring {
        Object* bone = nullptr;
        /// Along the bone's rest direction (its own -Y), units.
        float length = 0.5f;
        /// Pull back toward rest, per second squared per unit of lag, and the share of speed kept each
        /// second.
        float stiffness = 60;
        float damping = 0.02f;
        /// The most the bone turns away from rest, degrees.
        float reachDegrees = 35;
        // Set when added.
        Quat rest;
        Vec3 tip, velocity;
        bool started = false;
    };

    /// Hangs `bone` (a descendant of this object) from its present pose as its rest.
    void Add(Object& bone, float length, float stiffness = 60, float damping = 0.02f,
             float reachDegrees = 35);
    const std::vector<Spring>& springs() const { return springs_; }

    void OnLateUpdate() override;

  private:
    std::vector<Spring> springs_;
};

} // namespace gh
