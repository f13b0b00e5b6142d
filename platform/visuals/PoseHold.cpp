/*
 * Takes a snapshot of every descendant's local pose and hands it out by object address until an
 * unscaled countdown runs out.
 */
#include "platform/visuals/PoseHold.h"

#include "platform/core/Clock.h"
#include "platform/core/Object.h"

namespace gh {

void PoseHold::Hold(float seconds) {
    held_.clear();
    // Starts at the children, so the object itself gets no entry and keeps moving.
    for (std::size_t i = 0; i < object().ChildCount(); ++i)
        Capture(*object().Child(i));
    remaining_ = seconds;
}

void PoseHold::Capture(const Object& o) {
    held_[&o] = {o.transform().localPosition(), o.transform().localRotation()};
    for (std::size_t i = 0; i < o.ChildCount(); ++i)
        Capture(*o.Child(i));
}

const PoseHold::Pose* PoseHold::HeldPoseOf(const Object& descendant) const {
    if (!holding()) return nullptr;
    auto it = held_.find(&descendant);
    return it == held_.end() ? nullptr : &it->second;
}

void PoseHold::OnUpdate() {
    if (remaining_ <= 0) return;
    remaining_ -= time().unscaledDeltaTime();
    // Frees the snapshot on the update that ends the hold.
    if (remaining_ <= 0) held_.clear();
}

} // namespace gh
