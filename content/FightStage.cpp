#include "content/FightStage.h"

#include <array>
#include <string>
#include <string_view>

#include "battle/ControlsLayout.h"
#include "combat/CameraShake.h"
#include "combat/Destroy.h"
#include "combat/FighterCamera.h"
#include "common/BattleFields.h"
#include "common/GameNames.h"
#include "common/Stages.h"
#include "content/ArenaScenery.h"
#include "content/GameControls.h"
#include "content/GameSounds.h"
#include "content/UiKit.h"
#include "platform/physics/Physics.h"
#include "platform/ui/TouchWidgets.h"
#include "platform/visuals/DriftingMotes.h"
#include "platform/visuals/Visuals.h"

namespace {

using gh::Vec2;
using gh::Vec3;
using ui::anchors::kCentre;

gh::UILayout Pinned(Vec2 anchor, Vec2 position, Vec2 size) {
    return gh::UILayout::Anchored(anchor, position, size);
}

gh::Material Stone(const gh::Color& c) {
    return {c, {0, 0, 0, 1}, 0.1f};
}
// Stone that the braziers light from within the arena: it never falls to a dead, unlit mass.
gh::Material LitStone(const gh::Color& c) {
    const gh::Color lifted{c.r + (1 - c.r) * 0.2f, c.g + (1 - c.g) * 0.2f, c.b + (1 - c.b) * 0.2f, 1};
    return {lifted, {c.r * 0.35f, c.g * 0.3f, c.b * 0.3f, 1}, 0.1f};
}
gh::Material Glow(const gh::Color& c) {
    return {c, {c.r * 0.9f, c.g * 0.9f, c.b * 0.9f, 1}, 0.3f};
}

// Seen only: nothing collides with it.
gh::Object& Decor(gh::Object& parent, const std::string& name, const Vec3& at, const Vec3& size,
                  const gh::Material& m, gh::MeshShape shape = gh::MeshShape::Box) {
    gh::Object& o = parent.AddChild(name);
    o.transform().SetLocalPosition(at);
    o.AddComponent<gh::MeshRenderer>(shape, size, m);
    return o;
}

gh::Object& Solid(gh::Object& parent, const char* name, const Vec3& at, const Vec3& size,
                  const gh::Material& m, gh::MeshShape shape = gh::MeshShape::Box) {
    gh::Object& o = Decor(parent, name, at, size, m, shape);
    if (shape == gh::MeshShape::Box) o.AddComponent<gh::BoxCollider>().SetSize(size);
    return o;
}

// A flame of rising, shrinking sparks over a fire bowl or sconce of `radius`, in the arena's accent.
void AddFlame(gh::Object& fire, float radius, const gh::Color& accent) {
    auto& flame = fire.AddComponent<gh::DriftingMotes>();
    flame.halfExtent = {radius * 0.45f, radius, radius * 0.45f};
    flame.offset = {0, radius * 0.9f, 0};
    flame.count = 14;
    flame.velocity = {0, 1.6f * radius + 0.4f, 0};
    flame.sway = radius * 0.12f;
    flame.size = radius * 0.9f;
    flame.endSizeShare = 0.2f;
    flame.color = {1, 0.35f + accent.g * 0.4f, 0.1f + accent.b * 0.3f, 0.55f};
}

// The weather of each arena, in order: snow over Frostpeak, embers out of Emberpit, drifting spores
// in Mossgate, dust in Duskhall's still air. Over the whole fighting ground, in front of the
// backdrop and behind the camera's near plane.
struct Weather {
    int count;
    gh::Vec3 velocity;
    float sway;
    float size;
    float endSizeShare;
    gh::Color color;
};
const std::array<Weather, kStageCount> kWeather = {{
    {160, {0.4f, -1.3f, 0}, 0.6f, 0.26f, 1, {0.85f, 0.9f, 1, 0.7f}},
    {90, {0.2f, 1.1f, 0}, 0.8f, 0.24f, 0.4f, {1, 0.45f, 0.12f, 0.9f}},
    {70, {0.25f, 0.2f, 0}, 1.2f, 0.3f, 1, {0.75f, 1, 0.45f, 0.6f}},
    {80, {0.6f, -0.1f, 0}, 0.5f, 0.5f, 1, {0.8f, 0.65f, 0.5f, 0.18f}},
}};

void AddWeather(gh::Object& arena, int index) {
    const Weather& weather = kWeather[static_cast<std::size_t>(index)];
    auto& motes = arena.AddComponent<gh::DriftingMotes>();
    motes.halfExtent = {30, 7, 9};
    motes.offset = {0, 7, 2};
    motes.count = weather.count;
    motes.velocity = weather.velocity;
    motes.sway = weather.sway;
    motes.size = weather.size;
    motes.endSizeShare = weather.endSizeShare;
    motes.color = weather.color;
}

// A copy of an effect template that removes itself once it has played.
gh::TemplateRef SelfRemoving(const gh::TemplateRef& effect) {
    auto copy = std::make_shared<gh::Template>(*effect);
    copy->build = [build = effect->build](gh::Object& o) {
        build(o);
        o.AddComponent<Destroy>();
    };
    return copy;
}

} // namespace

// Each arena is built around the point where its opponent stands; the player starts on the lower-X
// side, the opponent on the higher-X side, facing each other along X.
gh::Object& BuildArena(gh::Scene& scene, int index) {
    const Stage& stage = kStages[static_cast<std::size_t>(index)];
    const Vec3 anchor = stage.opponentReset;
    gh::Object& arena = scene.CreateObject(ArenaName(index));
    arena.transform().SetPosition({anchor.x - stage.startGap * 0.5f, anchor.y, anchor.z});
    DressArena(arena, index);
    return arena;
}

std::string ArenaName(int index) {
    return "Stages[" + std::to_string(index) + "]";
}

void DressArena(gh::Object& arena, int index) {
    const Stage& stage = kStages[static_cast<std::size_t>(index)];
    const ArenaLook& look = stage.look;
    LightFrom(arena, look);
    // The floor's top is the arena's ground; walls at both ends keep the fighters in.
    constexpr Vec3 kFloorSize{64, 1, 26};
    gh::Object& floor = arena.AddChild("Floor");
    floor.transform().SetLocalPosition({0, -kFloorSize.y / 2, 0});
    floor.AddComponent<gh::BoxCollider>().SetSize(kFloorSize);
    PaintGround(floor, look, kFloorSize.x / 2, kFloorSize.z / 2, kFloorSize.y / 2,
                static_cast<unsigned>(index));
    // Dressed stone on their inner faces, the walls' own darker stone in the joints.
    const gh::Color joints{look.wall.r * 0.45f, look.wall.g * 0.45f, look.wall.b * 0.45f, 1};
    DressEndWall(Solid(arena, "WallLeft", {-30, 4, 0}, {2, 8, 26}, Stone(joints)), LitStone(look.wall), 1, 13,
                 4, static_cast<unsigned>(index) * 2);
    DressEndWall(Solid(arena, "WallRight", {30, 4, 0}, {2, 8, 26}, Stone(joints)), LitStone(look.wall), -1,
                 13, 4, static_cast<unsigned>(index) * 2 + 1);
    // The end walls fill much of the shot when the fight drifts to an end: dressed with a glowing
    // band and a row of braziers along their inner face, they read as the arena's gates.
    for (int side = 0; side < 2; ++side) {
        const float inner = side == 0 ? -28.9f : 28.9f;
        const std::string end = side == 0 ? "Left" : "Right";
        Decor(arena, "Band" + end, {inner, 6.2f, 0}, {0.2f, 0.35f, 26}, Glow(look.accent));
        Decor(arena, "Skirting" + end, {inner, 0.6f, 0}, {0.2f, 0.25f, 26}, Glow(look.accent));
        for (int i = 0; i < 4; ++i)
            AddFlame(Decor(arena, "Sconce" + end + std::to_string(i),
                           {inner, 4.2f, -9.0f + 6.0f * static_cast<float>(i)}, {0.45f, 0.45f, 0.45f},
                           Glow(look.accent), gh::MeshShape::Sphere),
                     0.225f, look.accent);
    }
    // What stood behind the arena before it opened onto its backdrop still closes it: unseen.
    gh::Object& back = arena.AddChild("Backdrop");
    back.transform().SetLocalPosition({0, 10, 16});
    back.AddComponent<gh::BoxCollider>().SetSize({90, 24, 2});
    Solid(arena, "Trim", {0, 0.05f, 6}, {64, 0.1f, 0.6f}, Glow(look.accent));
    for (int i = 0; i < 6; ++i) {
        const float x = -25.0f + 10.0f * static_cast<float>(i);
        const std::string n = "Pillar" + std::to_string(i);
        Solid(arena, n.c_str(), {x, 3.5f, 12}, {1.6f, 7, 1.6f}, Stone(look.prop), gh::MeshShape::Cylinder);
        const std::string f = "Brazier" + std::to_string(i);
        AddFlame(Solid(arena, f.c_str(), {x, 7.6f, 12}, {1.2f, 1.2f, 1.2f}, Glow(look.accent),
                       gh::MeshShape::Sphere),
                 0.6f, look.accent);
    }
    Solid(arena, "RockA", {-18, 0.8f, 7}, {3, 2, 2.5f}, Stone(look.prop), gh::MeshShape::Sphere);
    Solid(arena, "RockB", {21, 1, 8}, {4, 2.4f, 3}, Stone(look.prop), gh::MeshShape::Sphere);
    AddScenery(arena, look, kFloorSize.z / 2, static_cast<unsigned>(index));
    AddWeather(arena, index);
}

FighterAssets AssetsFor(const FighterLook& look, bool opponent, float damageScale) {
    FighterAssets a;
    a.slash = sounds::Slash();
    a.heavySlash = sounds::HeavySlash();
    a.kick = sounds::Kick();
    a.special = sounds::Special();
    a.hurt = sounds::Hurt();
    a.block = sounds::Block();
    a.jump = sounds::Jump();
    a.fall = sounds::Fall();
    a.slashEffect = MakeSparkEffect("SlashEffect", look.effect, false, 30, 0.35f);
    a.hitEffect = MakeSparkEffect("HitEffect", {1, 0.95f, 0.8f, 1}, true, 24, 0.3f);
    // A blow that took health bursts hot and wide; one the guard stopped glints cold and small.
    a.damageSpark = SelfRemoving(MakeSparkEffect("DamageSpark", {1, 0.42f, 0.12f, 1}, true, 48, 0.45f));
    a.guardSpark = SelfRemoving(MakeSparkEffect("GuardSpark", {0.55f, 0.85f, 1, 1}, true, 16, 0.25f));
    auto impact = SelfRemoving(MakeSparkEffect("ImpactEffect", look.effect, true, 40, 0.5f));
    a.projectile = MakeProjectile(look, opponent, impact, damageScale);
    return a;
}

gh::Camera& BuildFightCamera(gh::Scene& scene, BattleFields& bc) {
    gh::Object& camera = scene.CreateObject("Main Camera");
    camera.AddComponent<gh::Camera>().fieldOfView = 44;
    camera.transform().SetRotation(gh::Quat::FromEuler(12, 0, 0));
    camera.AddComponent<CameraShake>();
    auto& framing = camera.AddComponent<FighterCamera>();
    framing.bc = &bc;
    // The authored framing serves the first bout of the one fighter whose opening framing is not
    // set by code (the third, who opens on the last arena).
    framing.yOffset = kAuthoredFraming.yOffset;
    framing.minDistance = kAuthoredFraming.minDistance;
    framing.distanceOffset = kAuthoredFraming.distanceOffset;

    return *camera.GetComponent<gh::Camera>();
}

gh::Bar& HealthBar(gh::Object& hud, const char* name, bool left, gh::FillOrigin origin) {
    static const gh::Color frame{0.05f, 0.04f, 0.06f, 0.85f};
    constexpr float kEdge = 40, kClockHalf = 60, kGapToClock = 16, kBarTop = 70, kHeight = 34;
    gh::UILayout layout{{left ? 0.0f : 0.5f, 0}, {left ? 0.5f : 1.0f, 0}, {0.5f, 0}, {}, {}};
    const float outer = kEdge, inner = kClockHalf + kGapToClock;
    layout.size = {-(outer + inner), kHeight};
    layout.position = {left ? (outer - inner) / 2 : (inner - outer) / 2, kBarTop};
    gh::Object& box = ui::Box(hud, name, layout, &frame);
    auto& bar = box.AddComponent<gh::Bar>(1.0f, gh::Color{0.85f, 0.18f, 0.12f, 1}, origin);
    return bar;
}

gh::Object& BuildControls(gh::Scene& scene) {
    gh::Object& layer = ui::FitToHeight(ui::MakeCanvas(scene, std::string(ObjectNames::cfpp), 2));
    // Dark discs under white words: they read on the snow of the ice arena as on the dark halls.
    static const gh::Color pad{0.05f, 0.04f, 0.08f, 0.4f};
    static const gh::Color knob{1, 1, 1, 0.45f};
    auto& layout = layer.AddComponent<ControlsLayout>();
    // For a right-handed player: the stick under the left thumb, the buttons under the right, the
    // first attack in the corner. ControlsLayout scales, fades and mirrors them as the player asks.
    gh::Object& stickGroup = ui::Box(layer, "StickPad", Pinned({0, 1}, {24, -24}, {220, 220}));
    gh::Object& stick = ui::Box(stickGroup, "Stick", gh::UILayout::Stretch(), &pad);
    stick.AddComponent<gh::TouchStick>(Controls::Horizontal, Controls::Vertical);
    ui::Box(stick, "Knob", Pinned(kCentre, {0, 0}, {92, 92}), &knob);
    struct Pad {
        std::string_view name;
        Vec2 at;   // from the group's bottom-right corner: two columns, three rows
        Vec2 flat; // three columns, two rows, for a screen with little room beside the fighters
        char key;
    };
    static constexpr float kStep = 122;
    static constexpr Pad pads[] = {{Controls::Slash, {0, 0}, {0, 0}, 0},
                                   {Controls::Kick, {-kStep, 0}, {-kStep, 0}, 0},
                                   {Controls::Launcher, {0, -kStep}, {0, -kStep}, 0},
                                   {Controls::Defend, {-kStep, -kStep}, {-2 * kStep, 0}, 0},
                                   {Controls::Jump, {0, -2 * kStep}, {-kStep, -kStep}, ControlKeys::Jump}};
    gh::Object& buttonGroup = ui::Box(layer, "ButtonPad", Pinned({1, 1}, {-24, -24}, {232, 354}));
    ControlsLayout::Arrangement flat{{354, 232}, {}};
    for (const Pad& p : pads) {
        gh::Object& b = ui::Box(buttonGroup, std::string(p.name), Pinned({1, 1}, p.at, {110, 110}), &pad);
        b.AddComponent<gh::TouchButton>(std::string(p.name), p.key);
        ui::Label(b, "Label", std::string(OnScreenLabel(p.name)), gh::UILayout::Stretch(), 26,
                  ui::colors::Text);
        flat.positions.push_back(p.flat);
    }
    layout.buttonArrangements.push_back(std::move(flat));
    layout.stickGroup = &stickGroup;
    layout.buttonGroup = &buttonGroup;
    return layer;
}
