// What one frame of a scene is drawn from, built after the scene's late updates: the world list
// (its shadows placed on the scene's physics ground) and the UI's draw list with the advert that
// covers the screen, if any, on top. The window loop builds one a drawn frame; screenshots too.
//
//   Build      - both lists for an output of `width` x `height` pixels; the world is left empty
//                when the UI covers the whole screen
//   Draw       - builds them and has the renderer draw them (see SceneRenderer::Draw)
//   Capture    - builds them and has the renderer capture them (see SceneRenderer::Capture)
//   DropCaches - lets go of the text layouts kept between frames
#pragma once

#include "platform/core/Status.h"
#include "platform/image/Png.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/WidgetPainter.h"
#include "platform/visuals/WorldList.h"

namespace gh {

class AdvertService;
class Scene;

class ScenePicture {
  public:
    /// `adverts` may be null (no overlay).
    void Build(Scene& scene, const AdvertService* adverts, int width, int height, TextMetrics& metrics);
    bool Draw(SceneRenderer& renderer, Scene& scene, const AdvertService* adverts, int width, int height);
    Status Capture(SceneRenderer& renderer, Scene& scene, const AdvertService* adverts, int width, int height,
                   RgbaImage* out, float renderScale = 1);
    void DropCaches() { widgets.DropCaches(); }

    WidgetPainter widgets;
    WorldList world;
    UIDrawList ui;
};

} // namespace gh
