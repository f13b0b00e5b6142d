/*
 * Turns a world list and a UI list into one frame, and leaves the target alone when the frame
 * would be the same as the last one drawn. Draw queues the world and the UI, folds both into
 * digest_, and compares that with lastDrawn_ before the queued passes are drawn, world first. The
 * world goes straight into the bound target, or at a lower render scale into worldTarget_, which
 * the UI pass stretches over the output. Shapes marked as still backdrop can come from a kept
 * picture. GPU copies of meshes and pictures are made on first use and cached; Init must succeed
 * before drawing, and Rebuild follows a lost context.
 */
#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <utility>

#include "platform/core/Trace.h"
#include "platform/render/GfxGl.h"

namespace gh {
namespace {

// VeilOf accepts only panels with an alpha above zero, so a real veil is never mistaken for this
// one.
constexpr Color kNoVeil{0, 0, 0, 0};
// Worked into the colours beneath it, a veil leaves their black drop shadows as black as they were,
// where laid over them it would lighten them by its colour times its alpha: only a dark veil (a dim)
// comes out the same within a few levels.
constexpr float kDarkestVeilLight = 0.03f;
// Each triangle costs the GPU setup work however few pixels it covers, so a sphere gets as many
// as its size on screen shows: enough that its outline strays from a circle's by about a pixel.
struct SphereDetail {
    float below; // across, in pixels of the frame
    int slices, stacks;
};
// The limits must rise, because MeshFor walks from the start and stops at the first one the size
// is below. The last limit is never compared. The row number is also part of the key a sphere is
// cached under.
constexpr SphereDetail kSphereDetails[] = {{12, 6, 4},    {26, 8, 6}, {40, 10, 6}, {60, 12, 8},
                                           {105, 16, 10}, {0, 20, 12}}; // the last for all larger

// The largest stretch the matrix gives a unit length.
float LargestScale(const Mat4& m) {
    float largest = 0;
    // Column c is where the matrix takes unit axis c, so its length is the stretch along that
    // axis. Rotation leaves the lengths alone: a scale of 2, 1, 3 gives 3 however it is turned.
    for (int c = 0; c < 3; ++c)
        largest = std::max(largest, Length(Vec3{m.at(0, c), m.at(1, c), m.at(2, c)}));
    return largest;
}

// Whether `r` covers the whole of a `width` x `height` output.
bool CoversScreen(const Rect& r, int width, int height) {
    // Edges that just touch count as covered, and a panel larger than the output passes too.
    return r.x <= 0 && r.y <= 0 && r.x + r.w >= static_cast<float>(width) &&
           r.y + r.h >= static_cast<float>(height);
}

// `c` as it shows under `veil` worked into it.
Color Veiled(const Color& c, const Color& veil) {
    return Tinted(c, veil, veil.a);
}

RenderMaterial ToRender(const Material& m) {
    RenderMaterial r;
    r.baseColor = m.color;
    r.emissive = m.emissive;
    r.rim = m.rim;
    const float shine = std::clamp(m.shininess, 0.0f, 1.0f);
    // A shininess of 0 gives 0.05 and 8, a half gives 0.325 and 44, and 1 gives 0.6 and 80. Values
    // outside 0 to 1 were clamped above.
    r.specular = 0.05f + 0.55f * shine;
    r.shininess = 8 + 72 * shine;
    return r;
}

RenderEnvironment ToRender(const WorldLight& e) {
    RenderEnvironment r;
    r.skyTop = e.skyTop;
    r.skyHorizon = e.skyBottom;
    // The world list has only two sky colours, so its lower one serves as the horizon and a darker
    // shade of it fills the part below.
    r.skyBottom = Darker(e.skyBottom, 0.35f);
    r.lightDirection = e.lightDirection;
    r.lightColor = e.lightColor;
    r.ambient = e.ambient;
    r.fogColor = e.fogColor;
    // Linear fog that reaches about as far as exponential fog of that density: most of the way
    // at 1 / density.
    r.fogStart = 0;
    // A density of 0.02 ends the fog at 80 units; at 50 units the linear fog has reached 62
    // percent, where the exponential one would be at 63. A density of zero would divide by zero,
    // so the end stays at 0, equal to the start.
    r.fogEnd = e.fogDensity > 0 ? 1.6f / e.fogDensity : 0;
    return r;
}

RenderCamera ToRender(const WorldView& v) {
    RenderCamera r;
    r.position = v.position;
    r.rotation = v.rotation;
    r.fovDegrees = v.fieldOfView;
    r.nearPlane = v.nearPlane;
    r.farPlane = v.farPlane;
    return r;
}

} // namespace

Status SceneRenderer::Init() {
    if (auto s = world_.Init(); !s) return s;
    return ui_.Init();
}

Status SceneRenderer::Rebuild() {
    // Without this, a frame with the same digest as the last would be skipped and the new
    // context's target would stay undrawn.
    RedrawNext();
    meshes_.clear();
    skinnedMeshes_.clear();
    shapedMeshes_.clear();
    pictures_.clear();
    // The names of every target belong to the lost context.
    capture_ = Framebuffer();
    worldTarget_ = Framebuffer();
    backdropPicture_ = Framebuffer();
    // The digest vouches for what the backdrop picture holds, so it goes whenever the picture
    // does.
    backdropDrawnFrom_.reset();
    return Init();
}

void SceneRenderer::DropCaches() {
    // A label made again may take a texture name an old one had.
    RedrawNext();
    ui_.DropTextCache();
    backdropPicture_ = Framebuffer();
    backdropDrawnFrom_.reset();
}

void SceneRenderer::SetRenderScale(float scale) {
    renderScale_ = std::clamp(scale, kMinRenderScale, 1.0f);
}

// Returns false when the frame equals the last one drawn, in which case the target is left as it
// was.
bool SceneRenderer::Draw(const WorldList& world, const UIDrawList& ui, int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Kept so that an unchanged frame can still report the figures of the frame that remains on
    // show.
    const FrameStats shown = stats_;
    stats_ = {};
    digest_ = {};
    // Frees the GPU copies whose source no longer exists. The caches hold their sources weakly, so
    // being cached does not keep a mesh or picture alive.
    std::erase_if(skinnedMeshes_, [](const auto& entry) { return entry.second.source.expired(); });
    std::erase_if(shapedMeshes_, [](const auto& entry) { return entry.second.source.expired(); });
    std::erase_if(pictures_, [](const auto& entry) { return entry.second.source.expired(); });
    const bool worldShown = !ui.coversScreen() && world.view;
    // A veil is looked for only when there is a world beneath it to take its colour.
    const std::optional<std::size_t> veil = worldShown ? VeilOf(ui, width, height) : std::nullopt;
    const WorldPass pass = QueueWorld(world, ui.coversScreen(), width, height,
                                      veil ? std::get<UIPanel>(ui.entries()[*veil]).style.top : kNoVeil);
    // The same lists drawn by another route, such as directly instead of scaled, must not pass for
    // the same frame.
    digest_.Add(static_cast<int>(pass));
    if (pass == WorldPass::Backdrop) digest_.Add(world.backdrop);
    ui_.Begin(width, height, 1);
    // The world's picture counts through the world's own digest.
    if (pass == WorldPass::Scaled)
        ui_.DrawRendered(worldTarget_, {0, 0, static_cast<float>(width), static_cast<float>(height)});
    if (veil) {
        // Set after the frame's last world_.Begin, as QueueWorld may begin the world twice.
        world_.SetVeil(std::get<UIPanel>(ui.entries()[*veil]).style.top);
        stats_.worldVeiled = true;
    }
    DrawUi(ui, veil);
    // When no world was shown, world_ was not begun in this call and still holds something older,
    // which must not enter the digest.
    if (worldShown) world_.AddTo(digest_);
    ui_.AddTo(digest_);
    if (lastDrawn_ && *lastDrawn_ == digest_.value()) {
        ui_.Discard();
        stats_ = shown;
        stats_.unchanged = true;
        return false;
    }
    lastDrawn_ = digest_.value();
    // The world comes before ui_.End: the UI lies on top of it, and in a scaled pass the UI
    // samples worldTarget_, which is filled only here.
    DrawQueuedWorld(pass, width, height);
    ui_.End();
    stats_.uiQuads = ui_.quadsDrawn();
    stats_.uiDraws = ui_.drawsMade();
    if (worldShown) stats_.gpu += world_.counts();
    stats_.gpu += ui_.counts();
    return true;
}

// Measures the world alone at full scale, without UI, veil or kept backdrop. For example,
// 1,843,200 fragments on 1280 x 720 pixels give 2. Without a view there is nothing to count and
// the answer is 0.
Result<double> SceneRenderer::FragmentsPerPixel(const WorldList& world, int width, int height,
                                                FragmentCount count) {
    if (!world.view) return 0.0;
    if (capture_.empty() || capture_.width() != width || capture_.height() != height)
        if (auto s = capture_.Create(width, height); !s) return s;
    capture_.Bind();
    // Queuing writes to stats_, so the last frame's figures are set aside and put back: measuring
    // does not change what is reported.
    const FrameStats drawn = stats_;
    QueueWorldAt(world, width, height);
    const std::uint64_t fragments = world_.EndCountingFragments(count);
    stats_ = drawn;
    BindWindowFramebuffer();
    return static_cast<double>(fragments) / (static_cast<double>(width) * static_cast<double>(height));
}

Status SceneRenderer::Capture(const WorldList& world, const UIDrawList& ui, int width, int height,
                              RgbaImage* out, float renderScale) {
    if (capture_.empty() || capture_.width() != width || capture_.height() != height)
        if (auto s = capture_.Create(width, height); !s) return s;
    capture_.Bind();
    // The scale is put back by plain assignment below. That also undoes the switch to full scale
    // QueueWorld makes when it cannot create its smaller target.
    const float scale = renderScale_;
    SetRenderScale(renderScale);
    // A capture is drawn whatever the window shows, and leaves what the window shows as it was.
    const auto windowShows = std::exchange(lastDrawn_, std::nullopt);
    Draw(world, ui, width, height);
    lastDrawn_ = windowShows;
    renderScale_ = scale;
    out->width = width;
    out->height = height;
    out->rgba = capture_.ReadPixels();
    BindWindowFramebuffer();
    if (out->rgba.empty()) return Status::Fail("the frame could not be read back");
    return Status::Ok();
}

// ---- World -------------------------------------------------------------------------------------

SceneRenderer::WorldPass SceneRenderer::QueueWorld(const WorldList& world, bool covered, int width,
                                                   int height, const Color& veil) {
    if (covered) return WorldPass::None;
    if (!world.view) {
        // Only remembered here, since nothing may be cleared until the digest has shown that the
        // frame is new.
        backdrop_ = world.backdrop;
        return WorldPass::Backdrop;
    }
    // Rounded to whole pixels and never below one: a width of 1281 at half scale becomes 641.
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * renderScale_)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * renderScale_)));
    // Compares pixels, not the scale: a scale so near 1 that both sides round to the full size
    // needs no target of its own.
    if (w == width && h == height) {
        QueueShownWorld(world, width, height, veil);
        return WorldPass::Direct;
    }
    if (worldTarget_.width() != w || worldTarget_.height() != h)
        if (auto s = worldTarget_.Create(w, h); !s) {
            Log("cannot draw the world at a lower resolution: " + s.reason());
            // Stays at full scale for later frames too, so the failed creation is not tried again
            // until someone sets a scale.
            renderScale_ = 1;
            QueueShownWorld(world, width, height, veil);
            return WorldPass::Direct;
        }
    QueueShownWorld(world, w, h, veil);
    return WorldPass::Scaled;
}

// Carries out what QueueWorld decided, into the target bound at the time. The two passes without a
// world return early, so their sky and culling figures stay at zero.
void SceneRenderer::DrawQueuedWorld(WorldPass pass, int width, int height) {
    switch (pass) {
    case WorldPass::None:
        return;
    case WorldPass::Backdrop:
        gl.Viewport(0, 0, width, height);
        gl.ClearColor(backdrop_.r, backdrop_.g, backdrop_.b, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    case WorldPass::Direct:
        world_.End();
        break;
    case WorldPass::Scaled: {
        // The output may be the capture target and not the window, so whatever is bound now is
        // remembered and bound again.
        const unsigned int output = BoundFramebuffer();
        worldTarget_.Bind();
        world_.End();
        BindFramebuffer(output);
        break;
    }
    }
    stats_.skyPixels = world_.skyPixels();
    stats_.meshesOutOfView = world_.meshesOutOfView();
}

void SceneRenderer::QueueShownWorld(const WorldList& world, int width, int height, const Color& veil) {
    // Must come first: KeepBackdrop uses world_ to queue the backdrop alone, and QueueWorldAt then
    // begins it afresh for the frame itself.
    const bool kept = KeepBackdrop(world, width, height, veil);
    QueueWorldAt(world, width, height, kept);
    if (!kept) return;
    world_.ShowPicture(&backdropPicture_);
    // Shapes inside the picture are not in the queue, so the digest they were drawn from stands in
    // for them. It has a value whenever KeepBackdrop returned true.
    digest_.Add(*backdropDrawnFrom_);
    stats_.backdropKept = true;
}

// Returns true when backdropPicture_ holds this very backdrop, at this size, view and veil. Needs
// world.view to be set.
bool SceneRenderer::KeepBackdrop(const WorldList& world, int width, int height, const Color& veil) {
    if (std::none_of(world.shapedMeshes.begin(), world.shapedMeshes.end(),
                     [](const WorldShapedMesh& shaped) { return shaped.stillBackdrop; })) {
        // Its memory is let go while no screen has one.
        backdropSeen_.reset();
        backdropDrawnFrom_.reset();
        backdropPicture_ = Framebuffer();
        return false;
    }
    // The backdrop queued alone, to be known by its digest, and drawn into its picture only once it has
    // stood still for a frame: a view that moves every frame would pay for a picture each frame.
    world_.Begin(width, height, ToRender(*world.view),
                 world.light ? ToRender(*world.light) : RenderEnvironment{});
    // The veil is worked into the picture's colours, so it has to be in the digest as well: a
    // changed veil calls for a new picture.
    world_.SetVeil(veil);
    for (const WorldShapedMesh& shaped : world.shapedMeshes)
        if (shaped.stillBackdrop) QueueShaped(shaped);
    FrameDigest backdrop;
    world_.AddTo(backdrop);
    const std::uint64_t seen = backdrop.value();
    // A backdrop first met in one frame is drawn normally and only remembered. Met again in the
    // next, it is steady and gets its picture; from the third on, the check below finds that
    // picture and draws nothing.
    const bool steady = backdropSeen_ == seen;
    backdropSeen_ = seen;
    if (backdropDrawnFrom_ == seen) return true;
    if (!steady) return false;
    if (backdropPicture_.width() != width || backdropPicture_.height() != height)
        if (auto s = backdropPicture_.Create(width, height); !s) {
            Log("cannot keep a picture of the backdrop: " + s.reason());
            backdropPicture_ = Framebuffer();
            return false;
        }
    const unsigned int output = BoundFramebuffer();
    backdropPicture_.Bind();
    world_.End();
    BindFramebuffer(output);
    // Noted only once the picture is drawn, so the digest never runs ahead of the pixels.
    backdropDrawnFrom_ = seen;
    stats_.backdropDrawn = true;
    return true;
}

// Shared by KeepBackdrop and QueueWorldAt, so a shape is queued the same way in the picture as in
// the frame. A shape that could not be uploaded is left out.
void SceneRenderer::QueueShaped(const WorldShapedMesh& shaped) {
    if (const GpuMesh* gpu = ShapedMeshFor(shaped.mesh))
        world_.Draw(*gpu, shaped.transform, ToRender(shaped.material));
}

void SceneRenderer::QueueWorldAt(const WorldList& world, int width, int height, bool backdropKept) {
    const RenderCamera camera = ToRender(*world.view);
    world_.Begin(width, height, camera, world.light ? ToRender(*world.light) : RenderEnvironment{});
    // Pixels across the frame's height that one world unit covers at a distance of one.
    const float pixelsAtOne = static_cast<float>(height) /
                              (2 * std::tan(std::clamp(camera.fovDegrees, 1.0f, 179.0f) * kDegToRad / 2));
    // At a height of 720 and a field of view of 90 degrees, pixelsAtOne is 360: a sphere 1 across
    // and 10 away spans 36 pixels, and MeshFor gives it 10 slices and 6 stacks.
    for (const WorldMesh& mesh : world.meshes) {
        Vec3 scale;
        const float across = std::max({mesh.size.x, mesh.size.y, mesh.size.z}) * LargestScale(mesh.transform);
        const float distance = Length(mesh.transform.TransformPoint(mesh.offset) - camera.position);
        // The near plane is the least distance used, so a camera at the mesh's centre does not
        // divide by zero.
        const float pixels = across * pixelsAtOne / std::max(distance, camera.nearPlane);
        if (const GpuMesh* gpu = MeshFor(mesh.shape, mesh.size, pixels, &scale))
            world_.Draw(*gpu, mesh.transform * Mat4::Compose(mesh.offset, {}, scale),
                        ToRender(mesh.material));
    }
    for (const WorldShapedMesh& shaped : world.shapedMeshes)
        if (!backdropKept || !shaped.stillBackdrop) QueueShaped(shaped);
    for (const WorldSkinnedMesh& skinned : world.skinnedMeshes) {
        const GpuSkinnedMesh* gpu = SkinnedMeshFor(skinned.mesh);
        const std::size_t floats = skinned.mesh ? skinned.mesh->inverseBinds.size() * kSkinRowFloats : 0;
        // A figure whose bone rows would run past the end of skinRows is skipped, since the
        // subspan below would reach outside the vector.
        if (!gpu || skinned.rowsStart + floats > world.skinRows.size()) continue;
        std::optional<RenderGroundShadow> shadow;
        // An index past the end of groundShadows or an opacity of zero means no shadow; the figure
        // itself is still drawn.
        if (skinned.shadow && *skinned.shadow < world.groundShadows.size())
            if (const WorldGroundShadow& s = world.groundShadows[*skinned.shadow]; s.opacity > 0)
                shadow = RenderGroundShadow{s.ground.y, s.low, s.high, s.opacity,
                                            SkinnedMeshFor(skinned.shadowMesh)};
        world_.DrawSkinned(*gpu, skinned.transform,
                           std::span<const float>(world.skinRows).subspan(skinned.rowsStart, floats),
                           ToRender(skinned.material), shadow);
    }
    for (const WorldShadow& shadow : world.shadows)
        world_.DrawShadow(shadow.ground, shadow.radius, shadow.opacity, shadow.color);
    for (const WorldParticle& p : world.particles)
        world_.DrawParticle({p.position, p.size, p.color, p.rotationDegrees});
    stats_.worldDrawn = true;
    stats_.worldWidth = width;
    stats_.worldHeight = height;
}

// Null is allowed and gives null, which the optional shadowMesh relies on.
const GpuSkinnedMesh* SceneRenderer::SkinnedMeshFor(const std::shared_ptr<const SkinnedMesh>& mesh) {
    if (!mesh) return nullptr;
    // The key is the bare address, which a later mesh may get again, so the weak source is checked
    // as well.
    auto [it, made] = skinnedMeshes_.try_emplace(mesh.get());
    // A mesh made where a freed one was is a mesh of its own.
    if (!made && it->second.source.lock() != mesh) {
        it->second = {};
        made = true;
    }
    // Uploading is tried once per mesh. A failure leaves an empty entry, so the error is logged
    // once and the mesh is passed over from then on.
    if (made) {
        it->second.source = mesh;
        if (auto s = it->second.gpu.Upload(*mesh); !s) Log("cannot upload a skinned mesh: " + s.reason());
    }
    return it->second.gpu.empty() ? nullptr : &it->second.gpu;
}

// Works as SkinnedMeshFor does, except that the mesh must not be null: it is read without a check.
const GpuMesh* SceneRenderer::ShapedMeshFor(const std::shared_ptr<const ShapedMesh>& shaped) {
    auto [it, made] = shapedMeshes_.try_emplace(shaped.get());
    // A mesh made where a freed one was is a mesh of its own.
    if (!made && it->second.source.lock() != shaped) {
        it->second = {};
        made = true;
    }
    if (made) {
        it->second.source = shaped;
        Mesh mesh;
        mesh.vertices.reserve(shaped->vertices.size());
        for (const ShapedVertex& v : shaped->vertices)
            mesh.vertices.push_back({v.position, v.normal, 0, 0, v.color});
        mesh.indices = shaped->indices;
        // Only flat ground is known to fill its outline when seen from the front; of other shapes
        // nothing is promised.
        mesh.cover = shaped->flatGround ? MeshCover::OutlineFromFront : MeshCover::None;
        if (auto s = it->second.gpu.Upload(mesh); !s) Log("cannot upload a shaped mesh: " + s.reason());
    }
    return it->second.gpu.empty() ? nullptr : &it->second.gpu;
}

const Texture* SceneRenderer::PictureTexture(const std::shared_ptr<const Picture>& picture) {
    auto [it, made] = pictures_.try_emplace(picture.get());
    // A picture made where a freed one was is a picture of its own.
    if (!made && it->second.source.lock() != picture) {
        it->second = {};
        made = true;
    }
    if (made) {
        it->second.source = picture;
        // Asked for only when a texture has to be made, so a cached picture does not need its
        // pixels again. The picture itself must not be null.
        const RgbaImage& pixels = picture->pixels();
        if (auto s = it->second.texture.Create(pixels.width, pixels.height, pixels.rgba); !s)
            Log("cannot upload a picture: " + s.reason());
    }
    return it->second.texture.empty() ? nullptr : &it->second.texture;
}

// Meshes are made at unit size and fitted through `scale`, so boxes of every size share one
// upload. Returns null for a size with no extent; a plane is excused its height, which it does not
// use.
const GpuMesh* SceneRenderer::MeshFor(MeshShape shape, const Vec3& size, float pixels, Vec3* scale) {
    if (size.x <= 0 || size.z <= 0 || (shape != MeshShape::Plane && size.y <= 0)) return nullptr;
    // The second half of the cache key: length over diameter in thousandths for a capsule, the row
    // of kSphereDetails for a sphere, and 0 for the rest.
    int proportion = 0;
    *scale = size;
    if (shape == MeshShape::Capsule) {
        // A capsule is made at its proportion and scaled evenly by its diameter.
        proportion = static_cast<int>(std::lround(std::max(size.y / size.x, 1.0f) * 1000));
        *scale = {size.x, size.x, size.z};
    } else if (shape == MeshShape::Plane) {
        // Whatever height was given, even zero, is replaced by 1, so the scale does not flatten
        // the matrix.
        scale->y = 1;
    } else if (shape == MeshShape::Sphere) {
        while (proportion + 1 < static_cast<int>(std::size(kSphereDetails)) &&
               pixels >= kSphereDetails[proportion].below)
            ++proportion;
    }
    auto [it, made] = meshes_.try_emplace({shape, proportion});
    if (made) {
        Mesh mesh;
        switch (shape) {
        case MeshShape::Box:
            mesh = Mesh::Box({1, 1, 1});
            break;
        case MeshShape::Sphere:
            mesh = Mesh::Sphere(0.5f, kSphereDetails[proportion].slices, kSphereDetails[proportion].stacks);
            break;
        case MeshShape::Capsule:
            mesh = Mesh::Capsule(0.5f, static_cast<float>(proportion) / 1000, 10, 2);
            break;
        case MeshShape::Cylinder:
            mesh = Mesh::Cylinder(0.5f, 1, 20);
            break;
        case MeshShape::Plane:
            mesh = Mesh::Plane(1, 1);
            break;
        }
        if (auto s = it->second.Upload(mesh); !s) Log("cannot upload a mesh: " + s.reason());
    }
    return it->second.empty() ? nullptr : &it->second;
}

// ---- UI ----------------------------------------------------------------------------------------

std::optional<std::size_t> SceneRenderer::VeilOf(const UIDrawList& ui, int width, int height) const {
    // Finds the first flat, see-through, dark panel that covers the output. Draw works its colour
    // into what lies beneath instead of blending it over the whole screen.
    const auto& entries = ui.entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto* panel = std::get_if<UIPanel>(&entries[i]);
        if (!panel || !panel->style.flat()) continue;
        const Color& c = panel->style.top;
        // Black at alpha 0.4 gives 0 and passes; white at 0.1 gives 0.1 and is too light. Alpha 0
        // changes nothing and alpha 1 hides everything, so neither is a veil.
        if (c.a <= 0 || c.a >= 1 || std::max({c.r, c.g, c.b}) * c.a > kDarkestVeilLight) continue;
        if (CoversScreen(panel->rect, width, height)) return i;
    }
    return std::nullopt;
}

// Entries are drawn in list order, so those before the veil lie beneath it and take its tint,
// while those after it keep their own colours.
void SceneRenderer::DrawUi(const UIDrawList& ui, std::optional<std::size_t> veil) {
    Color tint = veil ? std::get<UIPanel>(ui.entries()[*veil]).style.top : kNoVeil;
    const auto& entries = ui.entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // An empty optional equals no index, so without a veil this branch is never taken.
        if (i == veil) {
            tint = kNoVeil;
            continue;
        }
        if (const auto* panel = std::get_if<UIPanel>(&entries[i])) {
            // Tinted in a copy, as the list is read-only here.
            PanelStyle style = panel->style;
            style.top = Veiled(style.top, tint);
            style.bottom = Veiled(style.bottom, tint);
            style.rim = Veiled(style.rim, tint);
            ui_.FillPanel(panel->rect, style);
        } else if (const auto* run = std::get_if<UITextRun>(&entries[i])) {
            ui_.DrawText(run->text, run->x, run->y, run->pixels, Veiled(run->color, tint), run->anchorX,
                         run->weight, run->shadow);
        } else {
            const auto& picture = std::get<UIPicture>(entries[i]);
            if (const Texture* texture = PictureTexture(picture.picture))
                ui_.DrawImage(*texture, picture.rect, Veiled(picture.tint, tint));
        }
        // The veil is not counted, having left the loop body above; a picture whose texture failed
        // is.
        ++stats_.uiItemsDrawn;
    }
}

} // namespace gh
