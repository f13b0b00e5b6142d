/*
 * Gathers what one frame shows and passes it to the renderer, either for the window or for an
 * image. Both routes run the same build step first. That step paints the UI before the world,
 * because the finished UI list decides whether the world is needed at all, and shadows are given
 * ground only when the scene has physics.
 */
#include "platform/shell/ScenePicture.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/services/AdvertOverlay.h"

namespace gh {

void ScenePicture::Build(Scene& scene, const AdvertService* adverts, int width, int height,
                         TextMetrics& metrics) {
    // A zero or negative size counts as one pixel, so layout has a positive size to work with.
    const auto w = static_cast<float>(std::max(width, 1)), h = static_cast<float>(std::max(height, 1));
    widgets.Paint(scene.System<UISystem>(), w, h, metrics, ui);
    // This must precede the coversScreen() test, so that the advert can count towards it.
    if (adverts) AddAdvertCard(*adverts, w, h, metrics, ui);
    if (ui.coversScreen()) {
        world.Clear();
        return;
    }
    PhysicsWorld* physics = scene.FindSystem<PhysicsWorld>();
    if (!physics) {
        world.Build(scene);
        return;
    }
    // The ray starts 0.1 above `from`, so feet standing exactly on the floor still find it: from y
    // = 0 with a reach of 5, it runs from 0.1 down to -4.9.
    world.Build(scene, [physics](const Vec3& from, float reach) -> std::optional<GroundHit> {
        // A ray that starts inside the object's own collider passes through it, so a fighter's
        // capsule does not catch its own shadow.
        if (auto hit = physics->Raycast(from + Vec3{0, 0.1f, 0}, {0, -1, 0}, reach))
            return GroundHit{
                hit->point, {hit->boundsMin.x, hit->boundsMin.z}, {hit->boundsMax.x, hit->boundsMax.z}};
        return std::nullopt;
    });
}

bool ScenePicture::Draw(SceneRenderer& renderer, Scene& scene, const AdvertService* adverts, int width,
                        int height) {
    Build(scene, adverts, width, height, renderer.textMetrics());
    return renderer.Draw(world, ui, width, height);
}

Status ScenePicture::Capture(SceneRenderer& renderer, Scene& scene, const AdvertService* adverts, int width,
                             int height, RgbaImage* out, float renderScale) {
    Build(scene, adverts, width, height, renderer.textMetrics());
    return renderer.Capture(world, ui, width, height, out, renderScale);
}

} // namespace gh
