#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <utility>

#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/physics/Physics.h"
#include "platform/render/GfxGl.h"
#include "platform/services/AdvertOverlay.h"
#include "platform/services/Adverts.h"
#include "platform/ui/TouchWidgets.h"
#include "platform/visuals/Particles.h"
#include "platform/visuals/PoseHold.h"

namespace gh {
namespace {

// What a scene without a camera stands on.
constexpr Color kBackdrop{0.05f, 0.045f, 0.08f, 1};
// Labels this large or larger (reference pixels) are set in bold: titles, buttons, the banner.
constexpr float kBoldFrom = 30;
// How far below the object a shadow still finds ground, world units.
constexpr float kShadowReach = 60;
constexpr Color kNoVeil{0, 0, 0, 0};
constexpr float kDarkestVeilLight = 0.03f;
constexpr int kWrapEvictFrames = Renderer2D::kTextEvictFrames;
// Each triangle costs the GPU setup work however few pixels it covers, so a sphere gets as many
// as its size shows: eyes are a few pixels across, heads and joints a few dozen, rocks more.
struct SphereDetail {
    float below; // largest extent, world units
    int slices, stacks;
};
constexpr SphereDetail kSphereDetails[] = {
    {0.25f, 8, 6}, {0.5f, 10, 6}, {1, 12, 8}, {2, 16, 10}, {0, 20, 12}}; // the last for all larger

Color WithAlpha(Color c, float alpha) {
    c.a = alpha;
    return c;
}
// The colour towards `to` by t in 0..1, as opaque as it was.
Color Tinted(const Color& c, const Color& to, float t) {
    return WithAlpha(Lerp(c, to, t), c.a);
}
Color Lighter(const Color& c, float t) {
    return Tinted(c, {1, 1, 1, 1}, t);
}
Color Darker(const Color& c, float t) {
    return Tinted(c, {0, 0, 0, 1}, t);
}

Color Styled(const Color& c, ButtonVisual visual) {
    switch (visual) {
    case ButtonVisual::Normal:
        return c;
    case ButtonVisual::Hover:
        return Lighter(c, 0.16f);
    case ButtonVisual::Pressed:
        return Darker(c, 0.22f);
    case ButtonVisual::Disabled: {
        float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
        return WithAlpha(Lerp(c, {grey, grey, grey, 1}, 0.75f), c.a * 0.55f);
    }
    }
    return c;
}

Rect Moved(Rect r, Vec2 by) {
    r.x += by.x;
    r.y += by.y;
    return r;
}

Rect Grown(const Rect& r, float by) {
    return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

// Whether `r` covers the whole of a `width` x `height` output.
bool CoversScreen(const Rect& r, int width, int height) {
    return r.x <= 0 && r.y <= 0 && r.x + r.w >= static_cast<float>(width) &&
           r.y + r.h >= static_cast<float>(height);
}

bool IsTouchControl(const Object& object) {
    for (const Object* o = &object; o; o = o->parent())
        if (o->GetComponent<TouchStick>() || o->GetComponent<TouchButton>()) return true;
    return false;
}

RenderMaterial ToRender(const Material& m) {
    RenderMaterial r;
    r.baseColor = m.color;
    r.emissive = m.emissive;
    r.rim = m.rim;
    const float shine = std::clamp(m.shininess, 0.0f, 1.0f);
    r.specular = 0.05f + 0.55f * shine;
    r.shininess = 8 + 72 * shine;
    return r;
}

RenderEnvironment ToRender(const Environment& e) {
    RenderEnvironment r;
    r.skyTop = e.skyTop;
    r.skyHorizon = e.skyBottom;
    r.skyBottom = Darker(e.skyBottom, 0.35f);
    r.lightDirection = e.lightDirection;
    r.lightColor = e.lightColor;
    r.ambient = e.ambient;
    r.fogColor = e.fogColor;
    // Linear fog that reaches about as far as exponential fog of that density: most of the way
    // at 1 / density.
    r.fogStart = 0;
    r.fogEnd = e.fogDensity > 0 ? 1.6f / e.fogDensity : 0;
    return r;
}

template <class T> const T* FirstActive(const Scene& scene) {
    const T* found = nullptr;
    scene.ForEachObject([&](Object& o) {
        if (found || !o.activeInHierarchy()) return;
        if (const T* c = o.GetComponent<T>(); c && c->IsEnabled()) found = c;
    });
    return found;
}

} // namespace

Status SceneRenderer::Init() {
    if (auto s = world_.Init(); !s) return s;
    return ui_.Init();
}

Status SceneRenderer::Rebuild() {
    RedrawNext();
    meshes_.clear();
    // The names of every target belong to the lost context.
    capture_ = Framebuffer();
    worldTarget_ = Framebuffer();
    return Init();
}

void SceneRenderer::DropCaches() {
    // A label made again may take a texture name an old one had.
    RedrawNext();
    ui_.DropTextCache();
    wrapped_.clear();
}

void SceneRenderer::SetRenderScale(float scale) {
    renderScale_ = std::clamp(scale, kMinRenderScale, 1.0f);
}

bool SceneRenderer::Draw(Scene& scene, const AdvertService* adverts, int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    ++frame_;
    const FrameStats shown = stats_;
    stats_ = {};
    digest_ = {};
    CollectUi(scene, width, height);
    const std::size_t first = FirstShownItem(width, height);
    const WorldPass world = first == 0 ? QueueWorld(scene, width, height) : WorldPass::None;
    digest_.Add(static_cast<int>(world));
    const bool worldShown = world == WorldPass::Direct || world == WorldPass::Scaled;
    ui_.Begin(width, height, 1);
    // The world's picture counts through the world's own digest.
    if (world == WorldPass::Scaled)
        ui_.DrawRendered(worldTarget_, {0, 0, static_cast<float>(width), static_cast<float>(height)});
    DrawUi(first, worldShown, width, height);
    if (worldShown) world_.AddTo(digest_);
    if (adverts && adverts->covering()) DrawOverlay(*adverts, width, height);
    ui_.AddTo(digest_);
    std::erase_if(wrapped_,
                  [&](const auto& entry) { return frame_ - entry.second.lastFrame > kWrapEvictFrames; });
    if (lastDrawn_ && *lastDrawn_ == digest_.value()) {
        ui_.Discard();
        stats_ = shown;
        stats_.unchanged = true;
        return false;
    }
    lastDrawn_ = digest_.value();
    DrawQueuedWorld(world, width, height);
    ui_.End();
    stats_.uiQuads = ui_.quadsDrawn();
    stats_.uiDraws = ui_.drawsMade();
    return true;
}

Status SceneRenderer::Capture(Scene& scene, const AdvertService* adverts, int width, int height,
                              RgbaImage* out, float renderScale) {
    if (capture_.empty() || capture_.width() != width || capture_.height() != height)
        if (auto s = capture_.Create(width, height); !s) return s;
    capture_.Bind();
    const float scale = renderScale_;
    SetRenderScale(renderScale);
    // A capture is drawn whatever the window shows, and leaves what the window shows as it was.
    const auto windowShows = std::exchange(lastDrawn_, std::nullopt);
    Draw(scene, adverts, width, height);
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

SceneRenderer::WorldPass SceneRenderer::QueueWorld(Scene& scene, int width, int height) {
    const Camera* camera = FirstActive<Camera>(scene);
    if (!camera) return WorldPass::Backdrop;
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * renderScale_)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * renderScale_)));
    if (w == width && h == height) {
        QueueWorldAt(scene, *camera, width, height);
        return WorldPass::Direct;
    }
    if (worldTarget_.width() != w || worldTarget_.height() != h)
        if (auto s = worldTarget_.Create(w, h); !s) {
            Log("cannot draw the world at a lower resolution: " + s.reason());
            renderScale_ = 1;
            QueueWorldAt(scene, *camera, width, height);
            return WorldPass::Direct;
        }
    QueueWorldAt(scene, *camera, w, h);
    return WorldPass::Scaled;
}

void SceneRenderer::DrawQueuedWorld(WorldPass pass, int width, int height) {
    switch (pass) {
    case WorldPass::None:
        return;
    case WorldPass::Backdrop:
        gl.Viewport(0, 0, width, height);
        gl.ClearColor(kBackdrop.r, kBackdrop.g, kBackdrop.b, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    case WorldPass::Direct:
        world_.End();
        break;
    case WorldPass::Scaled: {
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

void SceneRenderer::QueueWorldAt(Scene& scene, const Camera& camera, int width, int height) {
    RenderCamera view;
    view.position = camera.transform().position() + camera.viewOffset;
    view.rotation = camera.transform().rotation();
    view.fovDegrees = camera.fieldOfView;
    view.nearPlane = camera.nearPlane;
    view.farPlane = camera.farPlane;
    const Environment* environment = FirstActive<Environment>(scene);
    const RenderEnvironment lighting = environment ? ToRender(*environment) : RenderEnvironment{};
    world_.Begin(width, height, view, lighting);
    scene_ = &scene;
    for (const auto& root : scene.roots())
        VisitObject(*root, Mat4::Identity(), nullptr);
    scene_ = nullptr;
    stats_.worldDrawn = true;
    stats_.worldWidth = width;
    stats_.worldHeight = height;
}

void SceneRenderer::VisitObject(const Object& object, const Mat4& parent, const PoseHold* hold) {
    if (!object.activeSelf()) return;
    const Transform& t = object.transform();
    const PoseHold::Pose* held = hold ? hold->HeldPoseOf(object) : nullptr;
    const Mat4 world = parent * Mat4::Compose(held ? held->position : t.localPosition(),
                                              held ? held->rotation : t.localRotation(), t.localScale());
    if (const auto* own = object.GetComponent<PoseHold>(); own && own->IsEnabled() && own->holding())
        hold = own;
    for (const auto& component : object.components()) {
        if (!component->IsEnabled()) continue;
        if (const auto* mesh = dynamic_cast<const MeshRenderer*>(component.get())) {
            Vec3 scale;
            if (const GpuMesh* gpu = MeshFor(mesh->shape, mesh->size, &scale))
                world_.Draw(*gpu, world * Mat4::Compose(mesh->offset, {}, scale), ToRender(mesh->material));
        } else if (const auto* shadow = dynamic_cast<const BlobShadow*>(component.get())) {
            world_.DrawShadow(ShadowGround(*scene_, object), shadow->radius, shadow->opacity);
        } else if (const auto* effect = dynamic_cast<const ParticleEffect*>(component.get())) {
            int index = 0;
            for (const Particle& p : effect->particles()) {
                const float fade = 1 - std::clamp(p.life > 0 ? p.age / p.life : 1.0f, 0.0f, 1.0f);
                RenderParticle sprite;
                sprite.position = p.position;
                sprite.size = p.size;
                sprite.color = WithAlpha(effect->color, effect->color.a * fade);
                // Each glint turned its own way, so that a burst does not look like a stamp.
                sprite.rotationDegrees = static_cast<float>((index++ * 47) % 180);
                world_.DrawParticle(sprite);
            }
        }
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        VisitObject(*object.Child(i), world, hold);
}

const GpuMesh* SceneRenderer::MeshFor(MeshShape shape, const Vec3& size, Vec3* scale) {
    if (size.x <= 0 || size.z <= 0 || (shape != MeshShape::Plane && size.y <= 0)) return nullptr;
    int proportion = 0;
    *scale = size;
    if (shape == MeshShape::Capsule) {
        // A capsule is made at its proportion and scaled evenly by its diameter.
        proportion = static_cast<int>(std::lround(std::max(size.y / size.x, 1.0f) * 1000));
        *scale = {size.x, size.x, size.z};
    } else if (shape == MeshShape::Plane) {
        scale->y = 1;
    } else if (shape == MeshShape::Sphere) {
        const float extent = std::max({size.x, size.y, size.z});
        while (proportion + 1 < static_cast<int>(std::size(kSphereDetails)) &&
               extent >= kSphereDetails[proportion].below)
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

Vec3 SceneRenderer::ShadowGround(Scene& scene, const Object& object) const {
    Vec3 origin = object.transform().position();
    // A ray that starts inside the object's own collider passes through it, so a fighter's
    // capsule does not catch its own shadow.
    if (auto* physics = scene.FindSystem<PhysicsWorld>())
        if (auto hit = physics->Raycast(origin + Vec3{0, 0.1f, 0}, {0, -1, 0}, kShadowReach))
            return hit->point;
    return origin;
}

// ---- UI ----------------------------------------------------------------------------------------

void SceneRenderer::CollectUi(Scene& scene, int width, int height) {
    UISystem& ui = scene.System<UISystem>();
    const float oldW = ui.screenWidth(), oldH = ui.screenHeight();
    ui.SetScreenSize(static_cast<float>(width), static_cast<float>(height));
    ui.CollectDrawItems(items_);
    ui.SetScreenSize(oldW, oldH);
}

std::size_t SceneRenderer::FirstShownItem(int width, int height) const {
    for (std::size_t i = items_.size(); i-- > 0;) {
        const UIDrawItem& item = items_[i];
        const Image* image = item.image;
        if (!image || item.button || image->rounded || image->color.a < 1 ||
            dynamic_cast<const FillImage*>(image) || IsTouchControl(*item.object))
            continue;
        if (CoversScreen(item.rect, width, height)) return i;
    }
    return 0;
}

void SceneRenderer::DrawUi(std::size_t first, bool overWorld, int width, int height) {
    looks_.clear();
    // Parents come first in the draw list, so each item's look is known before its children's;
    // covered items still pass theirs on.
    std::optional<std::size_t> veil;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const UIDrawItem& item = items_[i];
        const Look look = LookOf(item);
        looks_[item.object] = look;
        if (overWorld && !veil && i >= first && IsVeil(item, look, width, height)) veil = i;
    }
    // A full-screen blended layer costs a software or phone-class GPU a frame's worth of pixels.
    // Laid into the colours of the world and of the items beneath it instead, it comes out the
    // same for next to nothing.
    veil_ = kNoVeil;
    if (veil) {
        veil_ = items_[*veil].image->color;
        world_.SetVeil(veil_);
        stats_.worldVeiled = true;
    }
    for (std::size_t i = first; i < items_.size(); ++i) {
        if (i == veil) {
            veil_ = kNoVeil;
            continue;
        }
        const UIDrawItem& item = items_[i];
        const Look& look = looks_[item.object];
        if (item.image) DrawImage(item, look);
        if (item.bar) DrawBar(item, look);
        if (item.text) DrawLabel(item, look);
        ++stats_.uiItemsDrawn;
    }
}

Color SceneRenderer::Veiled(const Color& c) const {
    return Tinted(c, veil_, veil_.a);
}

bool SceneRenderer::IsVeil(const UIDrawItem& item, const Look& look, int width, int height) const {
    const Image* image = item.image;
    if (!image || item.bar || item.text || item.button || item.focused || image->rounded || image->gradient ||
        dynamic_cast<const FillImage*>(image) || IsTouchControl(*item.object) ||
        look.visual != ButtonVisual::Normal)
        return false;
    const Color& c = image->color;
    if (c.a <= 0 || c.a >= 1) return false;
    // Worked into the colours beneath it, a veil leaves their black drop shadows as black as they
    // were, where laid over them it would lighten them by its colour times its alpha: only a dark
    // veil (a dim) comes out the same within a few levels.
    if (std::max({c.r, c.g, c.b}) * c.a > kDarkestVeilLight) return false;
    return CoversScreen(Moved(item.rect, look.offset), width, height);
}

SceneRenderer::Look SceneRenderer::LookOf(const UIDrawItem& item) const {
    Look look;
    if (const Object* parent = item.object->parent()) {
        // Parents come first in the draw list, so their look is known: a label takes its button's.
        auto it = looks_.find(parent);
        if (it != looks_.end()) look = it->second;
        if (const auto* stick = parent->GetComponent<TouchStick>()) {
            const float reach = stick->radius * item.scale * 0.6f;
            look.offset.x += std::clamp(stick->deflection.x, -1.0f, 1.0f) * reach;
            look.offset.y -= std::clamp(stick->deflection.y, -1.0f, 1.0f) * reach;
        }
    }
    if (item.button) look.visual = item.visual;
    if (const auto* touch = item.object->GetComponent<TouchButton>(); touch && touch->held)
        look.visual = ButtonVisual::Pressed;
    if (item.button && item.visual == ButtonVisual::Pressed) look.offset.y += 2 * item.scale;
    return look;
}

void SceneRenderer::DrawImage(const UIDrawItem& item, const Look& look) {
    const Image& image = *item.image;
    Rect rect = Moved(item.rect, look.offset);
    if (const auto* fill = dynamic_cast<const FillImage*>(&image))
        rect = FilledRect(rect, fill->fillAmount(), fill->origin);
    const Color color = Styled(image.color, look.visual);
    if (color.a <= 0 || rect.w <= 0 || rect.h <= 0) return;
    const float s = item.scale;
    const bool disc = IsTouchControl(*item.object);
    float radius = 0;
    if (disc)
        radius = std::min(rect.w, rect.h) / 2;
    else if (image.rounded)
        radius = std::min({14 * s, rect.w / 2, rect.h / 2});
    PanelStyle style{radius, color, color};
    if (image.gradient) {
        style.top = Lighter(color, 0.2f);
        style.bottom = Darker(color, 0.3f);
    }
    if (image.rounded && !disc) {
        style.rim = WithAlpha(Lighter(color, 0.4f), 0.8f * color.a);
        style.rimWidth = 1.5f * s;
        style.shadowDrop = 4 * s;
        style.shadowAlpha = 0.3f * color.a;
    }
    if (item.focused) {
        // The keyboard's and the gamepad's focus: a bright ring that reads on every button colour.
        style.rim = {1, 0.85f, 0.35f, 1};
        style.rimWidth = 4 * s;
    }
    if (disc) {
        // A light ring on a dark base: the control reads over a bright arena and a dark one alike.
        constexpr Color base{0, 0, 0, 0.3f};
        style.top = Over(style.top, base);
        style.bottom = Over(style.bottom, base);
        style.rim = {1, 1, 1, 0.45f};
        style.rimWidth = 2 * s;
    }
    style.top = Veiled(style.top);
    style.bottom = Veiled(style.bottom);
    style.rim = Veiled(style.rim);
    ui_.FillPanel(rect, style);
}

void SceneRenderer::DrawBar(const UIDrawItem& item, const Look& look) {
    const Bar& bar = *item.bar;
    const float s = item.scale;
    Rect track = Moved(item.rect, look.offset);
    if (item.image) track = Grown(track, -3 * s); // inside its frame
    const Rect fill = FilledRect(track, bar.size(), bar.origin);
    if (fill.w <= 0 || fill.h <= 0) return;
    const Color color = Styled(bar.fillColor, look.visual);
    const float radius = item.image && item.image->rounded ? std::min({10 * s, fill.w / 2, fill.h / 2}) : 0;
    ui_.FillGradient(fill, radius, Veiled(Lighter(color, 0.3f)), Veiled(Darker(color, 0.25f)));
    // A sheen along the top reads as a glassy tube.
    ui_.FillRoundedRect({fill.x + 2 * s, fill.y + 2 * s, std::max(fill.w - 4 * s, 0.0f), fill.h * 0.3f},
                        radius / 2, Veiled({1, 1, 1, 0.22f * color.a}));
}

const SceneRenderer::WrappedText& SceneRenderer::Wrap(const std::string& text, float pixels, float width,
                                                      float height, FontWeight weight) {
    std::string key = std::to_string(std::lround(pixels)) + ':' + std::to_string(std::lround(width)) + ':' +
                      std::to_string(std::lround(height)) + (weight == FontWeight::Bold ? 'b' : 'r') + text;
    auto [it, made] = wrapped_.try_emplace(std::move(key));
    WrappedText& w = it->second;
    w.lastFrame = frame_;
    if (!made) return w;
    // Greedy word wrap, shrinking the type (to 60% at most) until the block fits the rectangle.
    for (float size = pixels; size >= pixels * 0.6f; size *= 0.9f) {
        w.lines.clear();
        w.pixels = size;
        w.lineHeight = ui_.MeasureText("Ag", size, weight).y;
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t end = text.find('\n', start);
            std::string paragraph =
                text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            std::string line;
            std::size_t at = 0;
            while (at < paragraph.size()) {
                std::size_t space = paragraph.find(' ', at);
                std::string word =
                    paragraph.substr(at, space == std::string::npos ? std::string::npos : space - at);
                std::string joined = line;
                if (!joined.empty()) joined += ' ';
                joined += word;
                if (!line.empty() && ui_.MeasureText(joined, size, weight).x > width) {
                    w.lines.push_back(line);
                    line = word;
                } else {
                    line = joined;
                }
                at = space == std::string::npos ? paragraph.size() : space + 1;
            }
            w.lines.push_back(line);
            if (end == std::string::npos) break;
            start = end + 1;
        }
        bool fitsWidth = true;
        for (const std::string& l : w.lines)
            fitsWidth = fitsWidth && ui_.MeasureText(l, size, weight).x <= width;
        if (fitsWidth && w.lineHeight * static_cast<float>(w.lines.size()) <= height * 1.1f) break;
    }
    return w;
}

void SceneRenderer::DrawLabel(const UIDrawItem& item, const Look& look) {
    const Text& label = *item.text;
    if (label.text().empty() || label.fontSize <= 0) return;
    const Rect rect = Moved(item.rect, look.offset);
    const FontWeight weight = label.fontSize >= kBoldFrom ? FontWeight::Bold : FontWeight::Regular;
    const WrappedText& w = Wrap(label.text(), label.fontSize * item.scale, rect.w, rect.h, weight);
    const Color color = Veiled(
        Styled(label.color, look.visual == ButtonVisual::Disabled ? look.visual : ButtonVisual::Normal));
    float anchorX = 0.5f, x = rect.x + rect.w / 2;
    if (label.alignment == TextAlign::Left) {
        anchorX = 0;
        x = rect.x;
    } else if (label.alignment == TextAlign::Right) {
        anchorX = 1;
        x = rect.x + rect.w;
    }
    float y = rect.y + (rect.h - w.lineHeight * static_cast<float>(w.lines.size())) / 2;
    for (const std::string& line : w.lines) {
        ui_.DrawText(line, x, y, w.pixels, color, anchorX, weight, TextShadow::Drop);
        y += w.lineHeight;
    }
}

// ---- Advert overlay ----------------------------------------------------------------------------

void SceneRenderer::DrawOverlay(const AdvertService& adverts, int width, int height) {
    const auto overlay = adverts.overlay();
    if (!overlay) return;
    const auto fw = static_cast<float>(width), fh = static_cast<float>(height);
    const AdvertOverlayLayout layout = LayOutAdvertOverlay(fw, fh);
    const AdvertOverlayText text = DescribeAdvertOverlay(*overlay);
    const float s = layout.scale;
    const Rect& card = layout.card;
    ui_.FillRect({0, 0, fw, fh}, {0.01f, 0.01f, 0.03f, 0.94f});
    ui_.FillRoundedRect(Moved(card, {0, 8 * s}), 26 * s, {0, 0, 0, 0.5f});
    ui_.FillGradient(card, 26 * s, {0.2f, 0.27f, 0.45f, 1}, {0.07f, 0.08f, 0.16f, 1});

    const Color gold{0.98f, 0.8f, 0.3f, 1}, ink{0.1f, 0.08f, 0.05f, 1}, white{0.97f, 0.96f, 0.93f, 1};
    const float badgeW = ui_.MeasureText(text.badge, 22 * s, FontWeight::Bold).x + 30 * s;
    const Rect badge{card.x + 28 * s, card.y + 30 * s, badgeW, 40 * s};
    ui_.FillRoundedRect(badge, 20 * s, gold);
    ui_.DrawText(text.badge, badge.x + badge.w / 2, badge.y + 7 * s, 22 * s, ink, 0.5f, FontWeight::Bold);

    const float mid = card.x + card.w / 2;
    ui_.DrawText(text.headline, mid, card.y + 130 * s, 64 * s, white, 0.5f, FontWeight::Bold,
                 TextShadow::Drop);
    ui_.DrawText(text.detail, mid, card.y + 220 * s, 28 * s, {0.78f, 0.84f, 0.95f, 1}, 0.5f,
                 FontWeight::Regular, TextShadow::Drop);
    ui_.DrawText(text.note, mid, card.y + (text.countdown.empty() ? 320 : 390) * s, 24 * s,
                 {0.62f, 0.68f, 0.8f, 1}, 0.5f, FontWeight::Regular, TextShadow::Drop);
    if (!text.countdown.empty()) {
        const Rect track{card.x + 140 * s, card.y + 300 * s, card.w - 280 * s, 18 * s};
        ui_.FillRoundedRect(track, 9 * s, {0, 0, 0, 0.45f});
        const float played =
            overlay->totalSeconds > 0
                ? 1 - std::clamp(overlay->remainingSeconds / overlay->totalSeconds, 0.0f, 1.0f)
                : 1;
        ui_.FillGradient(FilledRect(track, played, FillOrigin::Left), 9 * s, Lighter(gold, 0.3f), gold);
        ui_.DrawText(text.countdown, mid, track.y + 34 * s, 30 * s, gold, 0.5f, FontWeight::Bold,
                     TextShadow::Drop);
    }

    ui_.FillRoundedRect(layout.close, 14 * s, {1, 1, 1, 0.16f});
    ui_.DrawText(text.closeLabel, layout.close.x + layout.close.w / 2, layout.close.y + 14 * s, 28 * s, white,
                 0.5f, FontWeight::Bold);
    ui_.FillRoundedRect(Moved(layout.action, {0, 4 * s}), 18 * s, {0, 0, 0, 0.35f});
    ui_.FillGradient(layout.action, 18 * s, Lighter(gold, 0.25f), Darker(gold, 0.2f));
    ui_.DrawText(text.actionLabel, layout.action.x + layout.action.w / 2, layout.action.y + 19 * s, 32 * s,
                 ink, 0.5f, FontWeight::Bold);
}

} // namespace gh
