/*
 * Builds the rig yard entirely in code: a floor, one fighter figure with its animator, mover and
 * spark, a camera, and a layer of hints and touch controls. BuildRigScene is given to the scene
 * manager under its scene name, and asks RigController for the animation controller, which is made
 * once and shared by later builds. The pose names tie the controller's states to the ss hooks
 * added on the animator, so a renamed state must change in both places.
 */
#include "content/RigScene.h"

#include "combat/DelayOn.h"
#include "combat/controls.h"
#include "combat/ss.h"
#include "common/Fighters.h"
#include "common/GameNames.h"
#include "content/EscapeToMenu.h"
#include "content/FighterRig.h"
#include "content/UiKit.h"
#include "platform/animation/Animation.h"
#include "platform/core/Trace.h"
#include "platform/physics/Physics.h"
#include "platform/ui/TouchWidgets.h"
#include "platform/visuals/Particles.h"
#include "platform/visuals/Visuals.h"

namespace {

using gh::Vec3;

// Made on the first call and kept in a function-local static, so a yard built again reuses the
// same controller. A definition that Create rejects is logged once and null is kept: later calls
// return null as well, without another attempt.
std::shared_ptr<const gh::AnimatorController> RigController() {
    static std::shared_ptr<const gh::AnimatorController> controller = [] {
        using gh::ConditionDef;
        gh::AnimatorControllerDef def;
        def.name = "Rig";
        def.parameters = {{RigParams::a, gh::ParameterKind::Bool, 0},
                          {RigParams::b, gh::ParameterKind::Bool, 0},
                          {RigParams::move, gh::ParameterKind::Bool, 0},
                          {RigParams::movevalue, gh::ParameterKind::Float, 0}};
        // Key times run from 0 to 1 in each clip below, whether its length is 2 or 0.8, so a
        // changed length stretches the movement without touching the keys.
        auto clip = [](const char* name, float length, std::vector<gh::BoneTrack> tracks) {
            auto c = std::make_shared<gh::Clip>();
            c->name = name;
            c->length = length;
            c->tracks = std::move(tracks);
            return c;
        };
        auto arm = [](std::vector<gh::BoneKey> keys) {
            return gh::BoneTrack{"ArmR", std::move(keys), gh::Interpolation::Smooth};
        };
        // Entering a move needs its flag to be true; the way back has no condition at all and
        // rests on the clip having played through (the 1.0).
        auto go = [](const char* to, const char* flag) {
            return gh::TransitionDef{to, {ConditionDef::Bool(flag, true)}, std::nullopt, 0.1f, false};
        };
        auto back = gh::TransitionDef{RigPoses::Idle, {}, 1.0f, 0.15f, false};
        // Only Idle leads to the other poses, and each of those leads only back to Idle, so two
        // moves never follow one another directly: a fireball after a launcher passes through
        // Idle. Each clip ends on the pose it began with, which keeps the loop and the way back
        // free of a jump.
        def.states = {
            {RigPoses::Idle,
             clip("idle", 2, {arm({{0, {}, {}}, {0.5f, {-8, 0, 0}, {}}, {1, {}, {}}})}),
             1,
             true,
             {go(RigPoses::Launcher, RigParams::a), go(RigPoses::Fireball, RigParams::b),
              go(RigPoses::MoveForward, RigParams::move)}},
            {RigPoses::Launcher,
             clip("launcher", 0.8f, {arm({{0, {}, {}}, {0.45f, {-170, 0, 0}, {}}, {1, {}, {}}})}),
             1,
             false,
             {back}},
            {RigPoses::Fireball,
             clip("fireball", 0.9f, {arm({{0, {}, {}}, {0.3f, {-90, 0, 0}, {}}, {1, {}, {}}})}),
             1,
             false,
             {back}},
            {RigPoses::MoveForward,
             clip("moveForward", 0.8f,
                  {{"LegR",
                    {{0, {-25, 0, 0}, {}}, {0.5f, {25, 0, 0}, {}}, {1, {-25, 0, 0}, {}}},
                    gh::Interpolation::Smooth},
                   {"LegL",
                    {{0, {25, 0, 0}, {}}, {0.5f, {-25, 0, 0}, {}}, {1, {25, 0, 0}, {}}},
                    gh::Interpolation::Smooth}}),
             1,
             false,
             {back}},
        };
        def.defaultState = RigPoses::Idle;
        auto made = gh::AnimatorController::Create(std::move(def));
        if (!made) gh::Log("The rig's animation controller is broken: " + made.reason());
        return made ? *made : nullptr;
    }();
    return controller;
}

void BuildRigScene(gh::Scene& scene) {
    gh::Object& yard = scene.CreateObject("Yard");
    auto& env = yard.AddComponent<gh::Environment>();
    env.skyTop = {0.3f, 0.4f, 0.65f, 1};
    env.skyBottom = {0.85f, 0.75f, 0.6f, 1};
    gh::Object& floor = yard.AddChild("Floor");
    // The box is 1 high and centred at -0.5, so its upper face lies at y = 0, where the rig
    // stands. The collider below repeats the mesh's size; change both together.
    floor.transform().SetLocalPosition({0, -0.5f, 0});
    floor.AddComponent<gh::MeshRenderer>(gh::MeshShape::Box, Vec3{80, 1, 30},
                                         gh::Material{{0.45f, 0.42f, 0.36f, 1}, {0, 0, 0, 1}, 0.1f});
    floor.AddComponent<gh::BoxCollider>().SetSize({80, 1, 30});

    gh::Object& rig = scene.CreateObject("Rig");
    BuildFighterFigure(rig, kFighterLooks[kAlternativeRigFighter]);
    // A quarter turn about the vertical lays the rig's own z axis along the world's x, so the
    // camera, looking along z, sees the fighter from the side. The spark's 1.5 in local z
    // therefore lies to the side on screen.
    rig.transform().SetRotation(gh::Quat::FromEuler(0, 90, 0));
    auto& animator = rig.AddComponent<gh::Animator>(RigController());
    // Each state gets a hook of its own, and only the running state's has StateMovement set.
    auto* moving = animator.AddHook<ss>(RigPoses::MoveForward);
    moving->StateMovement = true;
    animator.AddHook<ss>(RigPoses::Launcher);
    animator.AddHook<ss>(RigPoses::Fireball);
    animator.AddHook<ss>(RigPoses::Idle);
    // The offset 1.95 is half of the height 3.9, so the mover's shape begins at the rig's origin,
    // level with the floor.
    rig.AddComponent<gh::CharacterMover>(0.7f, 3.9f, Vec3{0, 1.95f, 0});
    rig.AddComponent<controls>();
    rig.AddComponent<gh::GroundShadow>();
    gh::Object& spark = rig.AddChild("Spark");
    spark.transform().SetLocalPosition({0, 2.8f, 1.5f});
    auto& fx = spark.AddComponent<gh::ParticleEffect>();
    fx.playOnAwake = false;
    fx.color = kFighterLooks[kAlternativeRigFighter].effect;
    spark.AddComponent<DelayOn>();

    gh::Object& camera = scene.CreateObject("Main Camera");
    camera.AddComponent<gh::Camera>();
    camera.transform().SetPosition({0, 6, -16});
    camera.transform().SetRotation(gh::Quat::FromEuler(12, 0, 0));

    gh::Object& hud = ui::FitToHeight(ui::MakeCanvas(scene, "Hints", 1));
    ui::Label(hud, "Help", "Stick or arrows: run   Fire1: rising cut   Jump: fireball   Esc: back",
              gh::UILayout::Anchored({0.5f, 0}, {0, 40}, {1200, 40}), 26);
    static const gh::Color pad{1, 1, 1, 0.16f};
    gh::Object& stick = ui::Box(hud, "Stick", gh::UILayout::Anchored({0, 1}, {170, -170}, {240, 240}), &pad);
    stick.AddComponent<gh::TouchStick>(Controls::Horizontal, Controls::Vertical);
    // One name serves as the object's name, the control it presses and the label shown. The
    // centres are 140 apart and the pads 120 wide, which leaves a gap of 20.
    for (auto [name, x] : {std::pair{Controls::Fire1, -110.0f}, {Controls::Jump, -250.0f}}) {
        gh::Object& b = ui::Box(hud, name, gh::UILayout::Anchored({1, 1}, {x, -110}, {120, 120}), &pad);
        b.AddComponent<gh::TouchButton>(name);
        ui::Label(b, "Label", name, gh::UILayout::Stretch(), 24);
    }
    hud.AddComponent<EscapeToMenu>();
}

} // namespace

void RegisterRigScene(gh::SceneManager& scenes) {
    scenes.Register(SceneNames::RigYard, BuildRigScene);
}
