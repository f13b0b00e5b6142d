// FloorFrame: the cheapest frame that draws every pixel of the output once — a clear, one
// depth-tested vertex-lit pass over the whole screen, then a HUD's quads blended over it in one
// draw. Benchmarks time the game's screens as ratios to it, measured in the same run on the same
// machine, so that a figure says how far a screen is from what this GPU can do at all. Needs the
// GL context current (see gh::Window).
#pragma once

#include <span>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Status.h"

namespace gh {

class FloorFrame {
  public:
    FloorFrame() = default;
    ~FloorFrame();
    FloorFrame(const FloorFrame&) = delete;
    FloorFrame& operator=(const FloorFrame&) = delete;

    /// Builds its two programs; fails with the compiler's log or when there is no GL context.
    Status Init();
    /// One frame into the bound target of `width` x `height` pixels, with `hud` (pixels from the
    /// top-left) as see-through flat quads.
    void Draw(int width, int height, std::span<const Rect> hud);

  private:
    void Release();
    unsigned int litProgram_ = 0, hudProgram_ = 0;
    unsigned int litVao_ = 0, litVbo_ = 0, hudVao_ = 0, hudVbo_ = 0;
    int hudScreen_ = -1;
    std::vector<float> hudVertices_;
};

} // namespace gh
