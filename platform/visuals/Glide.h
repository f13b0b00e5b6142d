// A slow move of its object, once, from its first active frame: from one place to another while it
// looks at a point that moves too, eased in and out. What a camera holding a shot for a few seconds
// does (an establishing shot); nothing of the game steers it. Runs on game time, so it stands still
// behind a paused screen.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace gh {

class Glide final : public Behaviour {
  public:
    /// Where it goes from and to, and the point it looks at on the way, from `lookFrom` to `lookTo`,
    /// in its parent's space.
    Vec3 from, to;
    Vec3 lookFrom{0, 0, 1}, lookTo{0, 0, 1};
    /// How long the move takes, game seconds; it then holds its last place.
    float seconds = 6;

    void OnStart() override;
    void OnUpdate() override;

    /// The rotation of an object at `eye` that looks at `target` (its +Z toward it, its up kept up).
    static Quat LookAt(const Vec3& eye, const Vec3& target);

  private:
    void Place();
    float elapsed_ = 0;
};

} // namespace gh
