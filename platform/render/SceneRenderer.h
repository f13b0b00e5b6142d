// SceneRenderer: a frame as the player sees it, drawn from the lists others build — the world list
// through its view (see gh::WorldList), and over it the UI's resolved draw list with the advert that
// covers the screen, if any (see gh::UIDrawList). It decides nothing about how a widget looks.
//
//   Init        - builds the 3D and UI renderers (needs the window's GL context; see gh::Window)
//   Draw        - one frame into the bound target, unless it is the frame drawn last
//   RedrawNext  - the next Draw draws, even a frame drawn last (the target lost its picture)
//   Capture     - one frame into an offscreen target, read back (screenshots, tests), the world at
//                 full resolution unless asked otherwise
//   SetRenderScale - the share of the output's width and height the world is drawn at
//   lastFrame   - what the last Draw drew: the world's resolution and sky, UI quads
//   Rebuild     - makes every GPU object anew in a new GL context (the old one was lost)
//   DropCaches  - lets go of what is made again on demand (the system is short of memory)
//   meshesMade  - meshes the shape cache has made so far
//   FragmentsPerPixel - how often the world's opaque meshes shade (or rasterise) each pixel (for measuring)
//   ui          - the UI renderer, for its text cache figures
//   textMetrics - the UI renderer's fonts, to lay text out with
//
// World: each mesh of the list's shape is made once and kept (a capsule once per proportion,
// since stretching one would squash its caps; a sphere with as many triangles as its size on
// screen shows), placed by its world matrix, then its offset, then its size. Each skinned mesh is
// uploaded once for as long as its data lives, and drawn bent by its pose on the GPU; each shaped
// mesh too, and drawn with the primitives (and each UI picture, as a texture). A skinned mesh that
// casts a shadow casts it, through its stand-in if it has one, on the ground the list found below its
// caster (see Renderer3D); pools of light are soft discs where the list placed them; particles are
// camera-facing additive quads. A list without a view shows its UI on a
// plain dark backdrop; a UI list that covers the screen has no world drawn under it.
//
// Render scale: below 1 the world is drawn into a smaller offscreen target and stretched over the
// output, so the cost of its pixels falls with the square of the scale; the UI is drawn after it
// at the output's own resolution and stays sharp.
//
// Unchanged frames: a frame is known by a digest of everything it is drawn from, which the 3D and
// UI renderers each fold in from what was queued with them (see their AddTo). Draw draws nothing when the
// digest is the last drawn frame's: the target still shows that picture, so a window need not be
// presented again. A still menu then costs next to nothing, as a phone app that renders only when
// something changed; any change, a hover or a moving camera, draws the whole frame.
//
// Still backdrop: the shaped meshes marked as standing behind everything else (a menu's scenery) are
// drawn, with the sky, into a picture of their own once they and the view have stood as they are for a
// frame, and from then on each frame starts from that picture and draws the rest of the world over it:
// a still menu's full redraw costs one pass over the screen for its scenery, however much of it
// there is. A view that moves draws them as it draws everything else.
//
// Veil: over a world being drawn, the lowest see-through flat panel that covers the screen (a dark
// dim) is worked into the colours of the world and of the entries beneath it instead of being
// blended over the whole screen: on a software or phone-class GPU that layer would cost a frame's
// worth of pixels.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Status.h"
#include "platform/image/Png.h"
#include "platform/render/FrameDigest.h"
#include "platform/render/GfxDevice.h"
#include "platform/render/GfxRenderer2D.h"
#include "platform/render/GfxRenderer3D.h"
#include "platform/render/GpuSkinnedMesh.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIDrawList.h"
#include "platform/visuals/WorldList.h"

namespace gh {

class SceneRenderer {
  public:
    static constexpr float kMinRenderScale = 0.25f;

    struct FrameStats {
        bool worldDrawn = false;
        /// The world's resolution in pixels; the output's own at render scale 1.
        int worldWidth = 0, worldHeight = 0;
        /// Of those, the pixels the sky's pass went over (see Renderer3D).
        std::size_t skyPixels = 0;
        /// The world's meshes left out for lying wholly outside the view.
        std::size_t meshesOutOfView = 0;
        /// UI draw-list entries drawn, the rectangles the UI renderer drew for them, and its draw calls.
        std::size_t uiItemsDrawn = 0, uiQuads = 0, uiDraws = 0;
        /// What the world and the UI asked of the GPU.
        DrawCounts gpu;
        /// A see-through layer over the whole world was drawn as part of the world.
        bool worldVeiled = false;
        /// The frame was the last one drawn: nothing was drawn, and the figures above are that frame's.
        bool unchanged = false;
        /// The world started from the still backdrop's picture, and that picture was drawn this frame.
        bool backdropKept = false, backdropDrawn = false;
    };

    SceneRenderer() = default;
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Fails with the reason when there is no GL context, a shader does not build or the font is missing.
    Status Init();

    /// Forgets the GPU objects of the lost context (their names mean nothing in the new one) and
    /// builds them all again, as Init does; meshes and label textures follow when next drawn.
    Status Rebuild();
    void DropCaches();

    /// Draws the lists into the bound target of `width` x `height` pixels. False, with nothing
    /// drawn, when the frame is the one the last Draw drew (the target shows it still).
    bool Draw(const WorldList& world, const UIDrawList& ui, int width, int height);
    /// The target no longer shows the last frame (it was exposed, resized or made anew): the next
    /// Draw draws.
    void RedrawNext() { lastDrawn_.reset(); }
    /// Draws a frame of `width` x `height` into an offscreen target, the world at `renderScale`
    /// whatever SetRenderScale said, and reads it back into `out`; the window's framebuffer is
    /// bound again afterwards.
    Status Capture(const WorldList& world, const UIDrawList& ui, int width, int height, RgbaImage* out,
                   float renderScale = 1);

    /// For measuring: the fragments the world's opaque meshes shade per pixel of a frame of
    /// `width` x `height` (1 when each pixel is shaded once; 0 without a view), or rasterise, hidden
    /// ones too (see FragmentCount). Draws into an offscreen target; the window's framebuffer is
    /// bound again afterwards.
    Result<double> FragmentsPerPixel(const WorldList& world, int width, int height,
                                     FragmentCount count = FragmentCount::Shaded);

    /// Clamped to kMinRenderScale..1.
    void SetRenderScale(float scale);
    float renderScale() const { return renderScale_; }
    const FrameStats& lastFrame() const { return stats_; }

    std::size_t meshesMade() const { return meshes_.size(); }
    const Renderer2D& ui() const { return ui_; }
    TextMetrics& textMetrics() { return ui_; }

  private:
    /// Where the world goes: nowhere (covered), a plain backdrop (no view), the output, or the
    /// lower-resolution target to be stretched over the output.
    enum class WorldPass { None, Backdrop, Direct, Scaled };
    /// Hands the world to the 3D renderer, which draws it at End.
    WorldPass QueueWorld(const WorldList& world, bool covered, int width, int height, const Color& veil);
    /// The world as QueueWorldAt queues it, from the still backdrop's picture where it can be kept.
    void QueueShownWorld(const WorldList& world, int width, int height, const Color& veil);
    /// Everything of the world, or all but its still backdrop when `backdropKept`.
    void QueueWorldAt(const WorldList& world, int width, int height, bool backdropKept = false);
    void QueueShaped(const WorldShapedMesh& shaped);
    /// Whether the frame can start from the still backdrop's picture: there is one, and it stood as it
    /// stands now in the frame before; draws the picture when it is not yet what the backdrop shows.
    bool KeepBackdrop(const WorldList& world, int width, int height, const Color& veil);
    void DrawQueuedWorld(WorldPass pass, int width, int height);
    /// The cached mesh for the shape at `size`, `pixels` across on screen, and the scale to draw it at.
    const GpuMesh* MeshFor(MeshShape shape, const Vec3& size, float pixels, Vec3* scale);
    /// The mesh uploaded, once for as long as it lives.
    const GpuSkinnedMesh* SkinnedMeshFor(const std::shared_ptr<const SkinnedMesh>& mesh);
    const GpuMesh* ShapedMeshFor(const std::shared_ptr<const ShapedMesh>& shaped);
    /// The entry of `ui` worked into the colours beneath it, if any (see the top of this file).
    std::optional<std::size_t> VeilOf(const UIDrawList& ui, int width, int height) const;
    void DrawUi(const UIDrawList& ui, std::optional<std::size_t> veil);

    Renderer3D world_;
    Renderer2D ui_;
    Framebuffer capture_, worldTarget_;
    float renderScale_ = 1;
    Color backdrop_; // of the frame being drawn, when it has no view
    FrameStats stats_;
    std::map<std::pair<MeshShape, int>, GpuMesh> meshes_;
    struct SkinnedEntry {
        std::weak_ptr<const SkinnedMesh> source;
        GpuSkinnedMesh gpu;
    };
    std::unordered_map<const SkinnedMesh*, SkinnedEntry> skinnedMeshes_;
    struct ShapedEntry {
        std::weak_ptr<const ShapedMesh> source;
        GpuMesh gpu;
    };
    std::unordered_map<const ShapedMesh*, ShapedEntry> shapedMeshes_;
    struct PictureEntry {
        std::weak_ptr<const Picture> source;
        Texture texture;
    };
    /// Each UI picture's texture, made once for as long as the picture lives.
    std::unordered_map<const Picture*, PictureEntry> pictures_;
    const Texture* PictureTexture(const std::shared_ptr<const Picture>& picture);
    /// The still backdrop's picture, the digest of the backdrop it shows, and of the last one seen.
    Framebuffer backdropPicture_;
    std::optional<std::uint64_t> backdropDrawnFrom_, backdropSeen_;
    FrameDigest digest_;
    /// The digest of the frame the target shows, if known.
    std::optional<std::uint64_t> lastDrawn_;
};

} // namespace gh
