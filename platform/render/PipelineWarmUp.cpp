#include "platform/render/PipelineWarmUp.h"

#include <array>
#include <cstdint>

#include "platform/ui/UI.h"

namespace gh {
namespace {

// A three-sided pyramid on one bone: two faces of cloth, two of metal.
std::shared_ptr<const SkinnedMesh> Figure() {
    auto mesh = std::make_shared<SkinnedMesh>();
    const Vec3 corners[] = {{-0.4f, 0, -0.3f}, {0.4f, 0, -0.3f}, {0, 0, 0.4f}, {0, 1.6f, 0}};
    for (const Vec3& p : corners)
        mesh->vertices.push_back(SkinnedVertex{.position = p, .normal = Normalized(p - Vec3{0, 0.5f, 0})});
    mesh->indices = {0, 3, 1, 1, 3, 2, 2, 3, 0, 0, 1, 2};
    mesh->metalIndexStart = 6;
    mesh->bonePaths = {"body"};
    mesh->boneParents = {-1};
    mesh->inverseBinds = {RigidPose{}};
    return mesh;
}

std::shared_ptr<const Picture> Swatch(int width, int height) {
    return std::make_shared<Picture>([width, height] {
        RgbaImage image{width, height, {}};
        image.rgba.assign(static_cast<std::size_t>(width * height * 4), 200);
        return image;
    });
}

// The world: a piece and a big surface, matte and glossy; two figures with metal parts whose
// shadows fall on ground that holds the one whole and cuts the other; a shadow and a pool of light
// on the ground; a particle; the sky above it all.
WorldList World(const std::shared_ptr<const SkinnedMesh>& figure) {
    WorldList w;
    w.view = WorldView{.position = {0, 1.5f, -6}, .rotation = {}, .fieldOfView = 50};
    w.light = WorldLight{.skyTop = {0.2f, 0.3f, 0.6f, 1},
                         .skyBottom = {0.6f, 0.6f, 0.7f, 1},
                         .lightDirection = {-0.3f, -1, 0.4f},
                         .lightColor = {1, 0.95f, 0.9f, 1},
                         .ambient = {0.3f, 0.3f, 0.35f, 1},
                         .fogColor = {0.6f, 0.6f, 0.7f, 1},
                         .fogDensity = 0.02f};
    for (float shininess : {0.0f, 1.0f}) {
        const float side = shininess > 0 ? 1 : -1;
        w.meshes.push_back({.shape = MeshShape::Box,
                            .size = {0.5f, 0.5f, 0.5f},
                            .transform = Mat4::Compose({side * 1.5f, 0.25f, 0}, {}, {1, 1, 1}),
                            .offset = {},
                            .material = {.shininess = shininess}});
        w.meshes.push_back({.shape = MeshShape::Plane,
                            .size = {20, 1, 20},
                            .transform = Mat4::Compose({side * 10, 0, 10}, {}, {1, 1, 1}),
                            .offset = {},
                            .material = {.shininess = shininess}});
    }
    std::array<float, kSkinRowFloats> rows{};
    const RigidPose still;
    PackSkinRows({&still, 1}, rows);
    for (int cut = 0; cut < 2; ++cut) {
        const Vec3 at{cut ? 0.8f : -0.8f, 0, 0};
        w.groundShadows.push_back({.ground = at,
                                   .low = cut ? Vec2{at.x - 0.1f, at.z - 0.1f} : Vec2{-1e30f, -1e30f},
                                   .high = cut ? Vec2{at.x + 0.1f, at.z + 0.1f} : Vec2{1e30f, 1e30f}});
        w.skinnedMeshes.push_back({.mesh = figure,
                                   .transform = Mat4::Compose(at, {}, {1, 1, 1}),
                                   .rowsStart = w.skinRows.size(),
                                   .material = {.shininess = 0.8f},
                                   .shadowMesh = nullptr,
                                   .shadow = w.groundShadows.size() - 1});
        w.skinRows.insert(w.skinRows.end(), rows.begin(), rows.end());
    }
    w.shadows.push_back({.ground = {0, 0, -1}, .radius = 0.5f});
    w.shadows.push_back({.ground = {0, 0, 1}, .radius = 1, .opacity = 0.3f, .color = {1, 0.7f, 0.3f, 1}});
    w.particles.push_back({.position = {0, 1, 0}, .color = {1, 0.6f, 0.2f, 1}});
    return w;
}

// The UI: a dim over the whole world (worked into its colours), flat panels opaque and see-through, a
// rounded panel with a rim and a shadow, a label, and pictures whose sides are and are not powers of two,
// stretched and not.
UIDrawList Ui(const std::shared_ptr<const Picture>& even, const std::shared_ptr<const Picture>& odd) {
    UIDrawList ui;
    ui.AddPanel({0, 0, 1e5f, 1e5f}, {.top = {0, 0, 0, 0.4f}, .bottom = {0, 0, 0, 0.4f}});
    ui.AddPanel({2, 2, 20, 10}, {.top = {0.2f, 0.2f, 0.3f, 1}, .bottom = {0.2f, 0.2f, 0.3f, 1}});
    ui.AddPanel({24, 2, 20, 10}, {.top = {1, 1, 1, 0.5f}, .bottom = {1, 1, 1, 0.5f}});
    ui.AddPanel({2, 14, 30, 14}, {.radius = 4,
                                  .top = {0.5f, 0.4f, 0.3f, 1},
                                  .bottom = {0.3f, 0.2f, 0.1f, 1},
                                  .rim = {1, 0.8f, 0.3f, 1},
                                  .rimWidth = 1,
                                  .shadowDrop = 2,
                                  .shadowAlpha = 0.5f});
    ui.AddText(
        {.text = "Aa", .x = 40, .y = 14, .pixels = 12, .color = {1, 1, 1, 1}, .shadow = TextShadow::Drop});
    // Each stretched, and at its own size, which may be drawn texel for texel.
    ui.AddPicture({.rect = {2, 30, 8, 8}, .picture = even});
    ui.AddPicture({.rect = {12, 30, 9, 9}, .picture = odd});
    ui.AddPicture({.rect = {24, 30, 2, 2}, .picture = even});
    ui.AddPicture({.rect = {28, 30, 3, 3}, .picture = odd});
    return ui;
}

} // namespace

PipelineWarmUp::PipelineWarmUp() : figure_(Figure()) {
    const auto even = Swatch(2, 2), odd = Swatch(3, 3);
    // The world drawn into the target itself, and drawn smaller into a target of its own and stretched.
    for (float scale : {1.0f, 0.5f})
        frames_.push_back({World(figure_), Ui(even, odd), scale});
}

void PipelineWarmUp::Run(SceneRenderer& renderer, int width, int height) const {
    const float scale = renderer.renderScale();
    for (const Frame& frame : frames_) {
        renderer.SetRenderScale(frame.renderScale);
        renderer.RedrawNext();
        renderer.Draw(frame.world, frame.ui, width, height);
    }
    renderer.SetRenderScale(scale);
    renderer.RedrawNext();
}

} // namespace gh
