// SceneRenderer: a scene as the player sees it — the world through the scene's camera, the UI on
// top, and over everything the advert that covers the screen.
//
//   Init        - builds the 3D and UI renderers (needs the window's GL context; see gh::Window)
//   Draw        - one frame of a scene into the bound target
//   Capture     - one frame into an offscreen target, read back (screenshots, tests)
//   Rebuild     - makes every GPU object anew in a new GL context (the old one was lost)
//   DropCaches  - lets go of what is made again on demand (the system is short of memory)
//   meshesMade  - meshes the shape cache has made so far
//   ui          - the UI renderer, for its text cache figures
//
// World: every MeshRenderer switched on, on an active object, placed by its object's world
// transform, then its offset, then its size. Each shape's mesh is made once and kept (a capsule
// once per proportion, since stretching one would squash its caps). A BlobShadow puts a soft disc
// on the first solid ground below its object's origin (a ray down), or at the origin's height
// where there is none. Particles of the scene's ParticleEffects are camera-facing additive quads
// that fade with age. The first active Camera and the first active Environment frame and light
// it; a scene without a camera shows its UI on a plain dark backdrop.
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
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Status.h"
#include "platform/image/Png.h"
#include "platform/render/GfxDevice.h"
#include "platform/render/GfxRenderer2D.h"
#include "platform/render/GfxRenderer3D.h"
#include "platform/ui/UI.h"
#include "platform/visuals/Visuals.h"

namespace gh {

class AdvertService;
class Scene;

class SceneRenderer {
  public:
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
    /// supplies the overlay. The scene's UI is laid out for that size for this draw only.
    void Draw(Scene& scene, const AdvertService* adverts, int width, int height);
    /// Draws a frame of `width` x `height` into an offscreen target and reads it back into `out`;
    /// the window's framebuffer is bound again afterwards.
    Status Capture(Scene& scene, const AdvertService* adverts, int width, int height, RgbaImage* out);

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

    void DrawWorld(Scene& scene, int width, int height);
    void VisitObject(const Object& object, const Mat4& parent);
    const GpuMesh* MeshFor(MeshShape shape, const Vec3& size, Vec3* scale);
    Vec3 ShadowGround(Scene& scene, const Object& object) const;

    void DrawUi(Scene& scene, int width, int height);
    Look LookOf(const UIDrawItem& item) const;
    void DrawImage(const UIDrawItem& item, const Look& look);
    void DrawBar(const UIDrawItem& item, const Look& look);
    void DrawLabel(const UIDrawItem& item, const Look& look);
    const WrappedText& Wrap(const std::string& text, float pixels, float width, float height,
                            FontWeight weight);
    void DrawOverlay(const AdvertService& adverts, int width, int height);
    void DrawShadowedText(const std::string& text, float x, float y, float pixels, const Color& color,
                          float anchorX, FontWeight weight);

    Renderer3D world_;
    Renderer2D ui_;
    Framebuffer capture_;
    std::map<std::pair<MeshShape, int>, GpuMesh> meshes_;
    std::unordered_map<std::string, WrappedText> wrapped_;
    std::int64_t frame_ = 0;

    // Per-frame gathering.
    Scene* scene_ = nullptr;
    std::vector<UIDrawItem> items_;
    std::unordered_map<const Object*, Look> looks_;
};

} // namespace gh
