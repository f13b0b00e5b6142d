// One clip played over and over on the bones below its object, with no state machine: a figure on
// show that idles. It has no states, so it traces nothing. The bones are found by the clip's track
// names on its first frame and posed as an Animator poses them (each key relative to the bone's
// pose at rest). Runs on game time.
#pragma once

#include <memory>
#include <vector>

#include "platform/animation/Animation.h"
#include "platform/core/Behaviour.h"

namespace gh {

class ClipLoop final : public Behaviour {
  public:
    std::shared_ptr<const Clip> clip;
    /// Passes a second of game time, times the clip's length.
    float speed = 1;
    /// Where in the clip (0..1) it starts, so that figures side by side do not move as one.
    float phase = 0;

    void OnStart() override;
    void OnUpdate() override;

  private:
    struct Bone {
        Ref<Transform> transform;
        Vec3 restPosition;
        Quat restRotation;
        const BoneTrack* track = nullptr;
    };
    void Pose();

    std::vector<Bone> bones_;
    float time_ = 0; // normalized
};

} // namespace gh
