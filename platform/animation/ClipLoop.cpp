/*
 * Keeps a normalized clip time that wraps within 0..1 and poses bones bound once at the start,
 * each as a change from the rest pose it had then.
 */
#include "platform/animation/ClipLoop.h"

#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/Trace.h"

namespace gh {

void ClipLoop::OnStart() {
    bones_.clear();
    time_ = phase - std::floor(phase);
    if (!clip) return;
    for (const BoneTrack& track : clip->tracks) {
        Object* bone = FindDescendant(object(), track.bone);
        if (!bone) {
            Log("ClipLoop on \"" + object().Path() + "\": no bone \"" + track.bone + "\" below it");
            continue;
        }
        Transform& t = bone->transform();
        // The track pointer refers into the clip's own list, so that list must outlive bones_.
        bones_.push_back({&t, t.localPosition(), t.localRotation(), &track});
    }
    Pose();
}

void ClipLoop::OnUpdate() {
    if (!clip || clip->length <= 0) return;
    time_ += time().deltaTime() * speed / clip->length;
    // floor handles several passes in one frame and negative speeds: 2.25 becomes 0.25, -0.25
    // becomes 0.75.
    time_ -= std::floor(time_);
    Pose();
}

void ClipLoop::Pose() {
    for (const Bone& bone : bones_) {
        Transform* t = bone.transform.get();
        if (!t) continue;
        const BonePose pose = SampleTrack(*bone.track, time_);
        t->SetLocalRotation(bone.restRotation * pose.rotation);
        t->SetLocalPosition(bone.restPosition + pose.offset);
    }
}

} // namespace gh
