// A field of glowing motes that drift through a box around their object for as long as it is
// shown: flames over a brazier, embers, snow, dust or mist. Each mote rises (or falls) through the
// box along `velocity`, swaying, and fades in and out over its own cycle; where it is at a moment
// follows from its index and the elapsed game time alone, so the field takes nothing from the
// game's random source and keeps no per-mote state (a paused fight freezes it).
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/visuals/Visuals.h"

namespace gh {

class DriftingMotes final : public Behaviour, public WorldElement {
  public:
    /// Half the box's size along each axis, in the object's space (unscaled), around its origin.
    Vec3 halfExtent{1, 1, 1};
    /// Where the box's centre sits from the object's origin.
    Vec3 offset;
    int count = 16;
    /// The way and speed a mote drifts, world units a second; it crosses the box once a cycle.
    Vec3 velocity{0, 1, 0};
    /// How far a mote sways to either side of its path, world units.
    float sway = 0.2f;
    float size = 0.3f;
    /// A mote's size at the end of its cycle, as a share of `size` (flames shrink as they rise).
    float endSizeShare = 1;
    Color color{1, 0.6f, 0.2f, 1};

    void OnUpdate() override;
    void AddTo(WorldList& list, const Mat4& world) const override;

  private:
    double elapsed_ = 0;
};

} // namespace gh
