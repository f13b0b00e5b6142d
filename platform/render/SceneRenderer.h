// SceneRenderer: a scene as the player sees it — the world through the scene's camera, the UI on
// top, and over everything the advert that covers the screen.
//
//   Init        - builds the 3D and UI renderers (needs the window's GL context; see gh::Window)
//   Draw        - one frame of a scene into the bound target, unless it is the frame drawn last
//   RedrawNext  - the next Draw draws, even a frame drawn last (the target lost its picture)
//   Capture     - one frame into an offscreen target, read back (screenshots, tests), the world at
//                 full resolution unless asked otherwise
//   SetRenderScale - the share of the output's width and height the world is drawn at
//   lastFrame   - what the last Draw drew: the world's resolution and sky, UI quads
//   Rebuild     - makes every GPU object anew in a new GL context (the old one was lost)
//   DropCaches  - lets go of what is made again on demand (the system is short of memory)
//   meshesMade  - meshes the shape cache has made so far
//   ui          - the UI renderer, for its text cache figures
//
// World: every MeshRenderer switched on, on an active object, placed by its object's world
// transform, then its offset, then its size; every SkinnedMeshRenderer bent by its bones' pose (a
// pose hold's held pose where one holds) and placed by its object, its mesh uploaded once. Each shape's mesh
// is made once and kept (a capsule once per proportion, since stretching one would squash its caps). A
// BlobShadow puts a soft disc on the first solid ground below its object's origin (a ray down), or at the
// origin's height where there is none. Particles of the scene's ParticleEffects are camera-facing additive
// quads that fade with age. The first active Camera and the first active Environment frame and light it; a
// scene without a camera shows its UI on a plain dark backdrop.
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
// Covered screens: when an opaque image (no rounded corners, full alpha) covers the whole output,
// nothing below it in the draw list is drawn, nor the world: a full-screen menu over the fight
// costs only itself.
//
// UI: the scene's UISystem draw list, laid out for the target's size. Images honour their rounded
// and gradient hints (rounded ones get a rim and a soft drop shadow); fill images and bars show
// their share from their origin; text is wrapped to its rectangle and shrunk to fit it, set in
// bold from 30 reference pixels up, with a soft shadow so that it reads over the fight. Buttons
// show their hover, pressed and disabled looks, and the look carries to their labels. Touch
// controls are discs: a held touch button is drawn pressed, the stick's knob follows the finger.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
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
#include "platform/visuals/Visuals.h"

namespace gh {

class PoseHold;

class AdvertService;
class Scene;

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
        /// UI draw-list items drawn, the rectangles the UI renderer drew for them, and its draw calls.
        std::size_t uiItemsDrawn = 0, uiQuads = 0, uiDraws = 0;
        /// A see-through layer over the whole world was drawn as part of the world.
        bool worldVeiled = false;
        /// The frame was the last one drawn: nothing was drawn, and the figures above are that frame's.
        bool unchanged = false;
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

    /// Draws `scene` into the bound target of `width` x `height` pixels; `adverts` (may be null)
    /// supplies the overlay. The scene's UI is laid out for that size for this draw only. False,
    /// with nothing drawn, when the frame is the one the last Draw drew (the target shows it still).
    bool Draw(Scene& scene, const AdvertService* adverts, int width, int height);
    /// The target no longer shows the last frame (it was exposed, resized or made anew): the next
    /// Draw draws.
    void RedrawNext() { lastDrawn_.reset(); }
    /// Draws a frame of `width` x `height` into an offscreen target, the world at `renderScale`
    /// whatever SetRenderScale said, and reads it back into `out`; the window's framebuffer is
    /// bound again afterwards.
    Status Capture(Scene& scene, const AdvertService* adverts, int width, int height, RgbaImage* out,
                   float renderScale = 1);

    /// Clamped to kMinRenderScale..1.
    void SetRenderScale(float scale);
    float renderScale() const { return renderScale_; }
    const FrameStats& lastFrame() const { return stats_; }

    std::size_t meshesMade() const { return meshes_.size(); }
    const Renderer2D& ui() const { return ui_; }

  private:
    struct WrappedText {
        std::vector<std::string> lines;
        float pixels = 0;
        float lineHeight = 0;
        std::int64_t lastFrame = 0;
    };
    struct Look {
        ButtonVisual visual = ButtonVisual::Normal;
        Vec2 offset;
    };

    /// Where the world goes: nowhere (covered), a plain backdrop (no camera), the output, or the
    /// lower-resolution target to be stretched over the output.
    enum class WorldPass { None, Backdrop, Direct, Scaled };
    /// Hands the world to the 3D renderer, which draws it at End.
    WorldPass QueueWorld(Scene& scene, int width, int height);
    void QueueWorldAt(Scene& scene, const Camera& camera, int width, int height);
    void DrawQueuedWorld(WorldPass pass, int width, int height);
    /// `hold` is the nearest ancestor's pose hold under way, if any (it poses the descendants).
    void VisitObject(const Object& object, const Mat4& parent, const PoseHold* hold);
    const GpuMesh* MeshFor(MeshShape shape, const Vec3& size, Vec3* scale);
    /// The renderer's mesh uploaded, once for as long as it lives.
    const GpuSkinnedMesh* SkinnedMeshFor(const SkinnedMeshRenderer& renderer);
    Vec3 ShadowGround(Scene& scene, const Object& object) const;

    void CollectUi(Scene& scene, int width, int height);
    /// The draw-list index from which items show: past the last opaque image that covers the screen.
    std::size_t FirstShownItem(int width, int height) const;
    /// Draws the items from `first` on. Over a world being drawn, the lowest see-through plain layer
    /// that covers the screen is worked into the colours of the world and the items beneath it instead.
    void DrawUi(std::size_t first, bool overWorld, int width, int height);
    bool IsVeil(const UIDrawItem& item, const Look& look, int width, int height) const;
    /// `c` as it shows under the veil being drawn into the items beneath it.
    Color Veiled(const Color& c) const;
    Look LookOf(const UIDrawItem& item) const;
    void DrawImage(const UIDrawItem& item, const Look& look);
    void DrawBar(const UIDrawItem& item, const Look& look);
    void DrawLabel(const UIDrawItem& item, const Look& look);
    const WrappedText& Wrap(const std::string& text, float pixels, float width, float height,
                            FontWeight weight);
    void DrawOverlay(const AdvertService& adverts, int width, int height);

    Renderer3D world_;
    Renderer2D ui_;
    Framebuffer capture_, worldTarget_;
    float renderScale_ = 1;
    FrameStats stats_;
    std::map<std::pair<MeshShape, int>, GpuMesh> meshes_;
    struct SkinnedEntry {
        std::weak_ptr<const SkinnedMesh> source;
        GpuSkinnedMesh gpu;
    };
    std::unordered_map<const SkinnedMesh*, SkinnedEntry> skinnedMeshes_;
    std::unordered_map<std::string, WrappedText> wrapped_;
    std::int64_t frame_ = 0;
    FrameDigest digest_;
    /// The digest of the frame the target shows, if known.
    std::optional<std::uint64_t> lastDrawn_;

    // Per-frame gathering.
    Scene* scene_ = nullptr;
    std::vector<UIDrawItem> items_;
    std::unordered_map<const Object*, Look> looks_;
    Color veil_{0, 0, 0, 0};
};

} // namespace gh
