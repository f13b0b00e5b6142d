// PipelineWarmUp: draws, before the first frame is shown, a few frames that hold one of every kind of
// thing the scene renderer draws — matte and glossy meshes, skinned figures with metal parts and
// shadows (falling on the ground whole and cut at its edge), discs on the ground, particles, the sky,
// a dimmed world, the world drawn at a lower render scale and stretched, flat and rounded UI panels,
// see-through and opaque, labels and pictures of either kind of size — so that every pipeline state
// the game draws with (see PipelineStates) has been met once. A software GPU (llvmpipe) or a phone's
// driver compiles a shader variant the first time a draw needs it, on the drawing thread, which
// would otherwise cost the first frame of each new screen tens of milliseconds.
//
//   Frames - the frames it draws (for a test to draw them elsewhere, or to look at them)
//   Run    - draws them into the bound target, which is left for the next frame to draw over whole
//
// What it draws is never shown: the next frame the renderer draws redraws the target whole.
#pragma once

#include <memory>
#include <vector>

#include "platform/render/SceneRenderer.h"
#include "platform/ui/UIDrawList.h"
#include "platform/visuals/SkinnedMesh.h"
#include "platform/visuals/WorldList.h"

namespace gh {

class PipelineWarmUp {
  public:
    struct Frame {
        WorldList world;
        UIDrawList ui;
        float renderScale = 1;
    };

    PipelineWarmUp();
    const std::vector<Frame>& frames() const { return frames_; }
    /// Draws every frame into the bound target of `width` x `height` pixels; the renderer's render
    /// scale is as it was, and its next Draw draws.
    void Run(SceneRenderer& renderer, int width, int height) const;

  private:
    std::shared_ptr<const SkinnedMesh> figure_;
    std::vector<Frame> frames_;
};

} // namespace gh
