#include "content/BattleScene.h"

#include <algorithm>
#include <array>
#include <string>

#include "adverts/AdsScript.h"
#include "adverts/AdvertSettings.h"
#include "adverts/GameManager.h"
#include "adverts/watchvideo.h"
#include "battle/BannerControler.h"
#include "battle/BattleControler.h"
#include "battle/ControlsLayout.h"
#include "battle/FightGauges.h"
#include "battle/HUDControler.h"
#include "combat/CameraShake.h"
#include "combat/Destroy.h"
#include "combat/Fighter.h"
#include "combat/FighterCamera.h"
#include "content/BannerLook.h"
#include "content/FighterRig.h"
#include "content/GameNames.h"
#include "content/GameSounds.h"
#include "content/SettingsScreen.h"
#include "content/UiKit.h"
#include "frontend/Manager.h"
#include "frontend/SettingsPanel.h"
#include "frontend/Tutorials.h"
#include "platform/core/Input.h"
#include "platform/core/Trace.h"
#include "platform/physics/Physics.h"
#include "platform/services/PlacementInterstitial.h"
#include "platform/ui/TouchWidgets.h"
#include "platform/visuals/Visuals.h"

namespace {

using gh::Vec2;
using gh::Vec3;

// Each arena is built around the point where a refight puts its opponent back; the player starts
// on the lower-X side, the opponent on the higher-X side, facing each other along X.
constexpr std::array<Vec3, 4> kArenaAnchors = {Vec3{60.6f, 100.6f, -315.1f}, Vec3{112.95f, -71.25f, 13.92f},
                                               Vec3{62.38f, -0.6500001f, 11.44f},
                                               Vec3{104.5f, -0.57f, 32.51f}};
constexpr float kStartGap = 9;

struct ArenaLook {
    const char* name;
    gh::Color floor, wall, accent, prop;
    gh::Color skyTop, skyBottom, ambient, light, fog;
};
constexpr std::array<ArenaLook, 4> kArenaLooks = {{
    {"Frostpeak",
     {0.78f, 0.84f, 0.9f, 1},
     {0.45f, 0.55f, 0.7f, 1},
     {0.6f, 0.85f, 1, 1},
     {0.85f, 0.92f, 1, 1},
     {0.32f, 0.45f, 0.7f, 1},
     {0.82f, 0.88f, 0.95f, 1},
     {0.3f, 0.34f, 0.42f, 1},
     {0.88f, 0.86f, 0.82f, 1},
     {0.75f, 0.82f, 0.92f, 1}},
    {"Emberpit",
     {0.3f, 0.18f, 0.14f, 1},
     {0.22f, 0.1f, 0.08f, 1},
     {1, 0.45f, 0.1f, 1},
     {0.4f, 0.25f, 0.2f, 1},
     {0.18f, 0.05f, 0.05f, 1},
     {0.8f, 0.35f, 0.15f, 1},
     {0.4f, 0.25f, 0.22f, 1},
     {1, 0.75f, 0.55f, 1},
     {0.45f, 0.2f, 0.12f, 1}},
    {"Mossgate",
     {0.3f, 0.45f, 0.25f, 1},
     {0.35f, 0.38f, 0.33f, 1},
     {0.95f, 0.85f, 0.4f, 1},
     {0.25f, 0.35f, 0.2f, 1},
     {0.35f, 0.55f, 0.75f, 1},
     {0.85f, 0.9f, 0.75f, 1},
     {0.4f, 0.45f, 0.38f, 1},
     {1, 0.95f, 0.8f, 1},
     {0.7f, 0.78f, 0.7f, 1}},
    {"Duskhall",
     {0.28f, 0.24f, 0.34f, 1},
     {0.2f, 0.16f, 0.28f, 1},
     {0.75f, 0.45f, 1, 1},
     {0.4f, 0.32f, 0.5f, 1},
     {0.08f, 0.06f, 0.18f, 1},
     {0.45f, 0.3f, 0.5f, 1},
     {0.32f, 0.28f, 0.4f, 1},
     {0.8f, 0.75f, 1, 1},
     {0.25f, 0.2f, 0.32f, 1}},
}};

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

void Solid(gh::Object& parent, const char* name, const Vec3& at, const Vec3& size, const gh::Material& m,
           gh::MeshShape shape = gh::MeshShape::Box) {
    gh::Object& o = Decor(parent, name, at, size, m, shape);
    if (shape == gh::MeshShape::Box) o.AddComponent<gh::BoxCollider>().SetSize(size);
}

gh::Object& BuildArena(gh::Scene& scene, int index) {
    const ArenaLook& look = kArenaLooks[static_cast<std::size_t>(index)];
    const Vec3 anchor = kArenaAnchors[static_cast<std::size_t>(index)];
    gh::Object& arena = scene.CreateObject("Stages[" + std::to_string(index) + "]");
    arena.transform().SetPosition({anchor.x - kStartGap * 0.5f, anchor.y, anchor.z});
    auto& env = arena.AddComponent<gh::Environment>();
    env.skyTop = look.skyTop;
    env.skyBottom = look.skyBottom;
    env.ambient = look.ambient;
    env.lightColor = look.light;
    env.fogColor = look.fog;
    // The floor's top is the arena's ground; walls at both ends keep the fighters in.
    Solid(arena, "Floor", {0, -0.5f, 0}, {64, 1, 26}, Stone(look.floor));
    Solid(arena, "WallLeft", {-30, 4, 0}, {2, 8, 26}, LitStone(look.wall));
    Solid(arena, "WallRight", {30, 4, 0}, {2, 8, 26}, LitStone(look.wall));
    // The end walls fill much of the shot when the fight drifts to an end: dressed with a glowing
    // band and a row of braziers along their inner face, they read as the arena's gates.
    for (int side = 0; side < 2; ++side) {
        const float inner = side == 0 ? -28.9f : 28.9f;
        const std::string end = side == 0 ? "Left" : "Right";
        Decor(arena, "Band" + end, {inner, 6.2f, 0}, {0.2f, 0.35f, 26}, Glow(look.accent));
        Decor(arena, "Skirting" + end, {inner, 0.6f, 0}, {0.2f, 0.25f, 26}, Glow(look.accent));
        for (int i = 0; i < 4; ++i)
            Decor(arena, "Sconce" + end + std::to_string(i),
                  {inner, 4.2f, -9.0f + 6.0f * static_cast<float>(i)}, {0.45f, 0.45f, 0.45f},
                  Glow(look.accent), gh::MeshShape::Sphere);
    }
    Solid(arena, "Backdrop", {0, 10, 16}, {90, 24, 2}, Stone(look.wall));
    Solid(arena, "Trim", {0, 0.05f, 6}, {64, 0.1f, 0.6f}, Glow(look.accent));
    for (int i = 0; i < 6; ++i) {
        const float x = -25.0f + 10.0f * static_cast<float>(i);
        const std::string n = "Pillar" + std::to_string(i);
        Solid(arena, n.c_str(), {x, 5, 12}, {1.6f, 10, 1.6f}, Stone(look.prop), gh::MeshShape::Cylinder);
        const std::string f = "Brazier" + std::to_string(i);
        Solid(arena, f.c_str(), {x, 10.6f, 12}, {1.2f, 1.2f, 1.2f}, Glow(look.accent), gh::MeshShape::Sphere);
    }
    Solid(arena, "RockA", {-18, 0.8f, 7}, {3, 2, 2.5f}, Stone(look.prop), gh::MeshShape::Sphere);
    Solid(arena, "RockB", {21, 1, 8}, {4, 2.4f, 3}, Stone(look.prop), gh::MeshShape::Sphere);
    return arena;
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

FighterAssets AssetsFor(const FighterLook& look, bool opponent, float damageScale = 1) {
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

// ---- the banner ----

std::shared_ptr<const gh::AnimatorController> BannerController() {
    using namespace BannerNames;
    gh::AnimatorControllerDef def;
    def.name = "Banner";
    def.parameters = {{BannerNames::ShowFight, gh::ParameterKind::Trigger, 0},
                      {BannerNames::ShowWin, gh::ParameterKind::Trigger, 0},
                      {BannerNames::ShowLoose, gh::ParameterKind::Trigger, 0}};
    auto clip = [](const char* name, float length, gh::ClipPtr voice) {
        auto c = std::make_shared<gh::Clip>();
        c->name = name;
        c->length = length;
        c->events.push_back({0.05f, BannerNames::PlayVoice, {{}, 0, voice}});
        c->events.push_back({0.98f, BannerNames::animationEnded, {}});
        return c;
    };
    def.states = {
        {Hidden, nullptr, 1, true, {}},
        {Fight, clip("fight", 1.4f, sounds::VoiceFight()), 1, false, {{Hidden, {}, 1.0f, 0, false}}},
        {Win, clip("win", 2.0f, sounds::VoiceYouWin()), 1, false, {{Hidden, {}, 1.0f, 0, false}}},
        {Loose, clip("loose", 2.0f, sounds::VoiceYouLose()), 1, false, {{Hidden, {}, 1.0f, 0, false}}}};
    def.defaultState = Hidden;
    for (auto [trigger, to] : {std::pair{ShowFight, Fight}, {ShowWin, Win}, {ShowLoose, Loose}})
        def.anyStateTransitions.push_back({to, {gh::ConditionDef::Trigger(trigger)}, std::nullopt, 0, true});
    auto controller = gh::AnimatorController::Create(std::move(def));
    if (!controller) gh::Log("The banner's animation controller is broken: " + controller.reason());
    return controller ? *controller : nullptr;
}

// ---- screens ----

gh::UILayout At(Vec2 anchor, Vec2 position, Vec2 size) {
    return gh::UILayout::Anchored(anchor, position, size);
}
using ui::anchors::kCentre;

gh::Bar& HealthBar(gh::Object& hud, const char* name, Vec2 anchor, Vec2 position, gh::FillOrigin origin) {
    static const gh::Color frame{0.05f, 0.04f, 0.06f, 0.85f};
    gh::Object& box = ui::Box(hud, name, At(anchor, position, {500, 34}), &frame);
    auto& bar = box.AddComponent<gh::Bar>(1.0f, gh::Color{0.85f, 0.18f, 0.12f, 1}, origin);
    return bar;
}

// Each fighter's special meter under its health bar, and the combo counter of the string it lands.
void BuildGauges(gh::Object& hud, BattleControler& bc) {
    auto& gauges = hud.AddComponent<FightGauges>();
    gauges.battleControler = &bc;
    static const gh::Color frame{0.05f, 0.04f, 0.06f, 0.85f};
    auto meter = [&](const char* name, Vec2 anchor, Vec2 position, gh::FillOrigin origin) {
        gh::Object& box = ui::Box(hud, name, At(anchor, position, {260, 14}), &frame);
        return &box.AddComponent<gh::Bar>(1.0f, gauges.Ready, origin);
    };
    gauges.LeftMeter = meter(ObjectNames::LeftMeter, {0, 0}, {40, 112}, gh::FillOrigin::Left);
    gauges.RightMeter = meter(ObjectNames::RightMeter, {1, 0}, {-40, 112}, gh::FillOrigin::Right);
    ui::Label(hud, "LeftMeterLabel", "BOLT", At({0, 0}, {310, 104}, {80, 30}), 20, ui::colors::Dim,
              gh::TextAlign::Left);
    ui::Label(hud, "RightMeterLabel", "BOLT", At({1, 0}, {-310, 104}, {80, 30}), 20, ui::colors::Dim,
              gh::TextAlign::Right);
    gauges.LeftCombo = &ui::Label(hud, ObjectNames::LeftCombo, "", At({0, 0}, {40, 134}, {260, 40}), 30,
                                  ui::colors::Gold, gh::TextAlign::Left);
    gauges.RightCombo = &ui::Label(hud, ObjectNames::RightCombo, "", At({1, 0}, {-40, 134}, {260, 40}), 30,
                                   ui::colors::Gold, gh::TextAlign::Right);
}

void BuildHud(gh::Scene& scene, BattleControler& bc) {
    gh::Object& hud = ui::MakeCanvas(scene, ObjectNames::HUD, 1);
    auto& controller = hud.AddComponent<HUDControler>();
    controller.battleControler = &bc;
    controller.Player1Text = &ui::Label(hud, ObjectNames::Player1Text, "", At({0, 0}, {40, 24}, {500, 40}),
                                        30, ui::colors::Text, gh::TextAlign::Left);
    controller.Player2Text = &ui::Label(hud, "Player2Text", "", At({1, 0}, {-40, 24}, {500, 40}), 30,
                                        ui::colors::Text, gh::TextAlign::Right);
    controller.LeftBar = &HealthBar(hud, ObjectNames::LeftBar, {0, 0}, {40, 70}, gh::FillOrigin::Left);
    controller.RightBar = &HealthBar(hud, ObjectNames::RightBar, {1, 0}, {-40, 70}, gh::FillOrigin::Right);
    static const gh::Color disc{0.08f, 0.06f, 0.1f, 0.9f};
    gh::Object& clock = ui::Box(hud, "Clock", At({0.5f, 0}, {0, 20}, {120, 96}), &disc);
    controller.timerText =
        &ui::Label(clock, ObjectNames::timerText, "100", gh::UILayout::Stretch(), 56, ui::colors::Gold);
    ui::Label(hud, "WinsLabel", "Wins needed", At({0.5f, 0}, {-30, 128}, {200, 30}), 22, ui::colors::Dim);
    bc.wintext = &ui::Label(hud, "wintext", "2", At({0.5f, 0}, {85, 128}, {40, 30}), 26, ui::colors::Gold);
    BuildGauges(hud, bc);
}

void BuildControls(gh::Scene& scene, BattleControler& bc, gh::Camera& camera) {
    gh::Object& layer = ui::MakeCanvas(scene, std::string(ObjectNames::cfpp), 2);
    static const gh::Color pad{1, 1, 1, 0.16f};
    static const gh::Color knob{1, 1, 1, 0.35f};
    auto& layout = layer.AddComponent<ControlsLayout>();
    // For a right-handed player: the stick under the left thumb, the buttons under the right, the
    // first attack in the corner. ControlsLayout scales, fades and mirrors them as the player asks.
    gh::Object& stickGroup = ui::Box(layer, "StickPad", At({0, 1}, {24, -24}, {220, 220}));
    gh::Object& stick = ui::Box(stickGroup, "Stick", gh::UILayout::Stretch(), &pad);
    stick.AddComponent<gh::TouchStick>(Controls::Horizontal, Controls::Vertical);
    ui::Box(stick, "Knob", At(kCentre, {0, 0}, {92, 92}), &knob);
    struct Pad {
        std::string_view name;
        const char* label;
        Vec2 at; // from the group's bottom-right corner
        char key;
    };
    static constexpr float kStep = 122;
    // Labelled with the control's own name unless a shorter word reads better.
    static constexpr Pad pads[] = {{Controls::Slash, nullptr, {0, 0}, 0},
                                   {Controls::Kick, nullptr, {-kStep, 0}, 0},
                                   {Controls::Launcher, "Launch", {0, -kStep}, 0},
                                   {Controls::Defend, nullptr, {-kStep, -kStep}, 0},
                                   {Controls::Jump, nullptr, {0, -2 * kStep}, ControlKeys::Jump}};
    gh::Object& buttonGroup = ui::Box(layer, "ButtonPad", At({1, 1}, {-24, -24}, {232, 354}));
    for (const Pad& p : pads) {
        gh::Object& b = ui::Box(buttonGroup, std::string(p.name), At({1, 1}, p.at, {110, 110}), &pad);
        b.AddComponent<gh::TouchButton>(std::string(p.name), p.key);
        ui::Label(b, "Label", p.label ? std::string(p.label) : std::string(p.name), gh::UILayout::Stretch(),
                  24, {1, 1, 1, 0.85f});
    }
    layout.battle = &bc;
    layout.camera = &camera;
    layout.stickGroup = &stickGroup;
    layout.buttonGroup = &buttonGroup;
    bc.cfpp = &layer;
}

gh::Object& Panel(gh::Object& layer, const char* name, const char* title, const char* body, Vec2 size) {
    gh::Object& panel = ui::ModalPanel(layer, name, size);
    ui::Label(panel, "Title", title, At(kCentre, {0, -size.y / 2 + 60}, {size.x - 60, 70}), 54,
              ui::colors::Gold);
    if (body && *body)
        ui::Label(panel, "Body", body, At(kCentre, {0, -size.y / 2 + 140}, {size.x - 80, 90}), 26,
                  ui::colors::Text);
    panel.SetActive(false);
    return panel;
}

/// One button of a panel: its handler's name, and what it says it does there (the same handler
/// leads on differently from different panels).
struct PanelButton {
    const char* name;
    const char* label;
};

/// A row of buttons; the first is the panel's main button (Enter, Space and the gamepad's A). The
/// row shares out the panel's width, so a panel of few buttons gives each room for its label on one
/// line.
void Buttons(gh::Object& panel, BattleControler& bc, std::initializer_list<PanelButton> buttons, float y) {
    struct Handler {
        const char* name;
        void (BattleControler::*fn)();
    };
    static constexpr Handler handlers[] = {{ObjectNames::StartOk, &BattleControler::StartOk},
                                           {ObjectNames::resume, &BattleControler::resume},
                                           {ObjectNames::gmRestart, &BattleControler::gmRestart},
                                           {ObjectNames::restart, &BattleControler::restart},
                                           {ObjectNames::home, &BattleControler::home},
                                           {ObjectNames::skipLevel, &BattleControler::skipLevel},
                                           {ObjectNames::skipNo, &BattleControler::skipNo},
                                           {ObjectNames::Rateus, &BattleControler::Rateus},
                                           {ObjectNames::HideRateus, &BattleControler::HideRateus}};
    constexpr float widest = 320, gap = 20, margin = 20;
    const auto count = static_cast<float>(buttons.size());
    const float width =
        std::min(widest, (ui::ModalPanelWidth(panel) - 2 * margin - (count - 1) * gap) / count);
    const float total = count * width + (count - 1) * gap;
    float x = -total / 2 + width / 2;
    bool first = true;
    for (const PanelButton& b : buttons) {
        for (const Handler& h : handlers) {
            if (std::string_view(h.name) != b.name) continue;
            BattleControler* target = &bc;
            auto fn = h.fn;
            gh::Button& button = ui::MakeButton(
                panel, b.name, b.label, At(kCentre, {x, y}, {width, 76}), [target, fn] { (target->*fn)(); },
                first ? ui::colors::Button : ui::colors::ButtonQuiet, 26);
            button.isMain = first;
        }
        first = false;
        x += width + gap;
    }
}

void BuildPanels(gh::Scene& scene, BattleControler& bc, Tutorials& tutorials) {
    gh::Object& layer = ui::MakeCanvas(scene, ObjectNames::Panels, 4);
    // A panel raised over another (the pause over a lost bout's panel) comes to the front.
    layer.GetComponent<gh::Canvas>()->stacksChildren = true;
    bc.instructionPannel = &Panel(layer, ObjectNames::instructionPannel, "GET READY",
                                  "Stick or arrows/A-D: walk   Down/S: crouch   W: jump\n"
                                  "F: slash   L: launcher   K: bolt (a low kick when crouching)\n"
                                  "Guard: hold Defend, or hold Left/A and press E",
                                  {900, 420});
    Buttons(*bc.instructionPannel, bc, {{ObjectNames::StartOk, "Fight!"}}, 120);
    bc.pausePannel = &Panel(layer, ObjectNames::pausePannel, "PAUSED", "", {1100, 360});
    Buttons(*bc.pausePannel, bc,
            {{ObjectNames::resume, "Resume"},
             {ObjectNames::gmRestart, "Resume (advert)"},
             {ObjectNames::restart, "Restart run"},
             {ObjectNames::home, "Main menu"}},
            60);
    // The settings panel opens over the pause panel, which holds the fight frozen behind it.
    SettingsPanel& settings = BuildSettingsPanel(scene, 5);
    ui::MakeButton(
        *bc.pausePannel, ObjectNames::OpenSettings, "Settings", At(kCentre, {0, 140}, {260, 60}),
        [&settings] { settings.OpenSettings(); }, ui::colors::ButtonQuiet, 26);
    bc.successPannel =
        &Panel(layer, ObjectNames::successPannel, "STAGE CLEARED", "The next arena awaits.", {1100, 400});
    Buttons(*bc.successPannel, bc,
            {{ObjectNames::gmRestart, "Next stage"},
             {ObjectNames::restart, "Restart run"},
             {ObjectNames::Rateus, "Rate us"},
             {ObjectNames::home, "Main menu"}},
            90);
    bc.failPannel =
        &Panel(layer, ObjectNames::failPannel, "DEFEATED", "Pick yourself up and fight again.", {900, 400});
    Buttons(*bc.failPannel, bc,
            {{ObjectNames::gmRestart, "Retry bout"},
             {ObjectNames::restart, "Restart run"},
             {ObjectNames::home, "Main menu"}},
            90);
    bc.skipPannel = &Panel(layer, ObjectNames::skipPannel, "SKIP THIS STAGE?",
                           "Watch a short video to move on to the next arena.", {900, 400});
    Buttons(*bc.skipPannel, bc,
            {{ObjectNames::skipLevel, "Watch video to skip"}, {ObjectNames::skipNo, "Retry bout"}}, 90);
    bc.RateusCanvas = &Panel(layer, ObjectNames::RateusCanvas, "ENJOYING GRIMHOLLOW?",
                             "Tell others what you think on the store page.", {900, 380});
    Buttons(*bc.RateusCanvas, bc, {{ObjectNames::HideRateus, "Close"}}, 90);

    // The pages are the panel's children, in order; each carries the button that moves on.
    gh::Object& tutorial = layer.AddChild(ObjectNames::tutorialPanel);
    tutorial.AddComponent<gh::UIRect>(gh::UILayout::Stretch());
    tutorials.tutorialPanel = &tutorial.AddComponent<gh::Image>(ui::colors::Shade);
    static constexpr std::array<std::pair<const char*, const char*>, 4> pages = {{
        {"MOVE",
         "Push the stick (or arrows, A/D) toward your foe to walk in, away to back off.\nPull it down (S) "
         "to crouch: bolts fly over you, blades still find you. Tap Jump (W) to leap."},
        {"STRIKE",
         "Slash (F) swings; press it again mid-swing for an overhead.\nLaunch (L) throws your foe up. "
         "Kick (K) hurls your bolt, or kicks low when crouching.\nA staggered foe takes no damage: strike as "
         "it recovers."},
        {"GUARD",
         "Hold the Defend button to guard: guarded blows and bolts deal no damage.\nOn a keyboard, hold "
         "Left (A), away from your foe, and press E: the guard stays up while you hold Left."},
        {"WIN",
         "Win two bouts to clear an arena. Beat all four arenas to finish the run.\nThe timer runs 100 "
         "seconds: when it ends, the fighter with less health falls."},
    }};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        gh::Object& page = ui::Box(tutorial, "Page" + std::to_string(i), At(kCentre, {0, 0}, {1000, 460}),
                                   &ui::colors::Panel);
        ui::Label(page, "Title", pages[i].first, At({0.5f, 0}, {0, 60}, {900, 70}), 54, ui::colors::Gold);
        ui::Label(page, "Body", pages[i].second, At(kCentre, {0, -10}, {920, 180}), 28);
        Tutorials* target = &tutorials;
        ui::MakeButton(page, ObjectNames::tutorialOk, i + 1 < pages.size() ? "Next" : "Let's fight",
                       At({0.5f, 1}, {0, -70}, {260, 76}), [target] { target->tutorialOk(); })
            .isMain = true;
        page.SetActive(false);
    }
    tutorial.SetActive(false);
}

void BuildBanner(gh::Scene& scene, BattleControler& bc) {
    gh::Object& layer = ui::MakeCanvas(scene, ObjectNames::BannerCanvas, 3);
    gh::Object& banner = layer.AddChild(ObjectNames::banner);
    banner.AddComponent<gh::UIRect>(At(kCentre, {0, -60}, {1000, 200}));
    banner.AddComponent<gh::Animator>(BannerController());
    banner.AddComponent<gh::AudioPlayer>();
    bc.banner = &banner.AddComponent<BannerControler>();
    auto& look = banner.AddComponent<BannerLook>();
    look.label = &ui::Label(banner, "Word", "", gh::UILayout::Stretch(), 110, ui::colors::Gold);
    look.label->object().SetActive(false);
}

void BuildBattle(gh::Scene& scene) {
    gh::Object& controllerObject = scene.CreateObject("BattleControler");
    auto& bc = controllerObject.AddComponent<BattleControler>();

    gh::Object& adverts = scene.CreateObject("AdsScript");
    adverts.AddComponent<AdsScript>();
    scene.CreateObject("PlacementAds").AddComponent<gh::PlacementInterstitial>().placementId =
        std::string(AdvertSettings::PlacementId);

    gh::Object& managerObject = scene.CreateObject("GameManager");
    auto& gm = managerObject.AddComponent<GameManager>();
    gm.bc = &bc;
    managerObject.AddComponent<watchvideo>().BC = &bc;
    auto& tutorials = managerObject.AddComponent<Tutorials>();
    tutorials.StartOk = [battle = gh::Ref<BattleControler>(&bc)] {
        if (battle) battle->StartOk();
    };
    bc.gm = &gm;

    std::array<std::vector<gh::Ref<gh::Transform>>*, 4> startLists = {
        &bc.Stage1Positions, &bc.Stage2Positions, &bc.Stage3Positions, &bc.Stage4Positions};
    for (int i = 0; i < 4; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const Vec3 anchor = kArenaAnchors[index];
        gh::Object& arena = BuildArena(scene, i);
        bc.Stages.emplace_back(&arena);
        gh::Object& start = arena.AddChild("PlayerStart");
        start.transform().SetPosition({anchor.x - kStartGap, anchor.y, anchor.z});
        start.transform().SetRotation(gh::Quat::FromEuler(0, 90, 0));
        startLists[index]->emplace_back(&start.transform());

        const FighterLook& look = kFighterLooks[index];
        // The last stage of a run is the fighter's own arena: the mirror match, against its shadow.
        const int character = Manager::CharacterIndex;
        const FighterLook enemyLook = i == character ? ShadowOf(look) : look;
        const OpponentTier& tier = kLadder[static_cast<std::size_t>(RunStageOf(i, character))];
        gh::Object& enemy = scene.CreateObject("Enemies[" + std::to_string(i) + "]");
        BuildBattleFighter(enemy, enemyLook, AssetsFor(enemyLook, true, tier.damage), true, &bc, tier);
        enemy.SetTag(Tags::Player2);
        enemy.transform().SetPosition(anchor);
        enemy.SetActive(false);
        bc.Enemies.emplace_back(&enemy);

        BattleControler* owner = &bc;
        bc.Players.push_back(std::make_shared<gh::Template>(
            gh::Template{"Players[" + std::to_string(i) + "]", [look, owner](gh::Object& o) {
                             BuildBattleFighter(o, look, AssetsFor(look, false), false, owner);
                         }}));
    }

    gh::Object& camera = scene.CreateObject("Main Camera");
    camera.AddComponent<gh::Camera>().fieldOfView = 44;
    camera.transform().SetRotation(gh::Quat::FromEuler(12, 0, 0));
    camera.AddComponent<CameraShake>();
    auto& framing = camera.AddComponent<FighterCamera>();
    framing.bc = &bc;
    // The authored framing serves the first bout of the one fighter whose opening framing is not
    // set by code (the third, who opens on the last arena): the same shot that arena gets later.
    framing.yOffset = 4.85f;
    framing.minDistance = 7.3f;
    framing.distanceOffset = 23.95f;

    gh::Object& music = scene.CreateObject("MusicPlayer");
    auto& player = music.AddComponent<gh::AudioPlayer>();
    player.SetLoop(true);
    player.SetVolume(0.5f);
    player.bus = gh::SoundBus::Music;
    bc.MusicPlayer = &player;
    bc.BGMusic = sounds::BattleMusic();

    BuildHud(scene, bc);
    BuildControls(scene, bc, *camera.GetComponent<gh::Camera>());
    BuildBanner(scene, bc);
    BuildPanels(scene, bc, tutorials);
}

} // namespace

void RegisterBattleScene(gh::SceneManager& scenes) {
    scenes.Register(SceneNames::Battle, BuildBattle, sounds::BattlePreparation());
}
