// A hold of an object's pose, for the eye only (a hit-stop): while it holds, the renderer draws
// every descendant of the object with the local position and rotation it had when the hold
// began, whatever animation does to it meanwhile. The object itself, and so the figure's place
// in the world, moves on as usual. Game time, physics and the descendants' real transforms (and
// so any trigger volume on them) are never touched. The hold runs on unscaled time.
#pragma once

#include <unordered_map>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace gh {

class PoseHold final : public Behaviour {
  public:
    struct Pose {
        Vec3 position;
        Quat rotation;
    };

    /// Holds the pose the descendants have now for `seconds` (a hold under way starts over).
    void Hold(float seconds);
    bool holding() const { return remaining_ > 0; }
    /// The held local pose of `descendant`, or nullptr when nothing is held for it.
    const Pose* HeldPoseOf(const Object& descendant) const;

    void OnUpdate() override;

  private:
    void Capture(const Object& object);

    std::unordered_map<const Object*, Pose> held_;
    float remaining_ = 0;
};

} // namespace gh
