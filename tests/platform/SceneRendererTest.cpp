/*
 * Draws small scenes on a real GPU and judges the renderer by the pixels and by the figures it
 * keeps about its last frame. A Stage builds a scene in its own engine, runs it for some frames
 * and captures a picture; UiStage does the same for a canvas without a camera. The GPU, its
 * renderer and its mesh cache come from OffscreenGpu and are shared by the tests, so counts are
 * compared with earlier ones and changed settings are put back. World tests find their probe
 * pixels by projecting world points with ScreenOf, while UI tests scale down from the 1280 x 720
 * reference layout.
 */
#include "platform/render/SceneRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Mat4.h"
#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/services/AdvertOverlay.h"
#include "platform/ui/TouchWidgets.h"
#include "platform/ui/UI.h"
#include "platform/visuals/Particles.h"
#include "platform/visuals/PoseHold.h"
#include "platform/visuals/Sculpt.h"
#include "platform/visuals/ShapedMesh.h"
#include "platform/visuals/SkinnedMesh.h"
#include "platform/visuals/Visuals.h"
#include "tests/support/OffscreenGpu.h"
#include "tests/support/SculptedArm.h"

namespace {

using gh::Color;
using gh::Rect;
using gh::Vec3;

// The same 16:9 shape as the 1280 x 720 UI reference, so a UI length is a quarter as long in these
// frames.
constexpr int kViewW = 320, kViewH = 180;
constexpr Color kRed{0.9f, 0.1f, 0.1f, 1};

// Asks for red to stand well clear of both other channels, so white, grey and yellow do not count:
// 200, 100, 100 passes and 200, 150, 100 does not.
bool Reddish(Rgba p) {
    return p.r > 120 && p.r > p.g + 60 && p.r > p.b + 60;
}

// The second colour is black and the last value zero, so what shows is the given colour under the
// scene's light. The glow in the dim test is made by filling in that second colour.
gh::Material Flat(Color c) {
    return {c, {0, 0, 0, 1}, 0};
}

// A scene made by `build`, started and run for `frames` frames in an engine of its own.
class Stage {
  public:
    // The scene has been built and run when the constructor returns, so pointers that `build`
    // stores in the test's variables can be used straight after. They are good for as long as the
    // Stage lives.
    explicit Stage(const std::function<void(gh::Scene&)>& build, int frames = 1, bool headless = true)
        : engine_(gh::EngineConfig{headless, 1, {}}) {
        engine_.scenes().Register("Test", build);
        engine_.scenes().StartWith("Test");
        Run(frames);
    }
    // Game time goes in fixed steps of a sixtieth of a second whatever the real time taken, so 40
    // frames are two thirds of a second.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            engine_.RunFrame(1.0f / 60);
    }
    gh::Engine& engine() { return engine_; }
    gh::Scene& scene() { return *engine_.scene(); }
    // Changes made to transforms or components between two captures show in the second without
    // another Run. The renderer's lastFrame figures then belong to this capture, until the next
    // drawing.
    Frame Capture(int w = kViewW, int h = kViewH, float renderScale = 1) {
        return OffscreenGpu::Get().Capture(engine_, w, h, renderScale);
    }

  private:
    gh::Engine engine_;
};

// A camera at (0, 1, -6) looking along +Z, and a dark blue world lit head-on from behind it.
void LitWorld(gh::Scene& scene) {
    gh::Object& camera = scene.CreateObject("Camera");
    camera.transform().SetPosition({0, 1, -6});
    // With 60 degrees at a distance of 6, the frame reaches 6 * tan(30) = 3.46 units up and down
    // from the centre at z = 0, and 6.16 to either side.
    camera.AddComponent<gh::Camera>().fieldOfView = 60;
    auto& env = scene.CreateObject("Sky").AddComponent<gh::Environment>();
    env.skyTop = env.skyBottom = env.fogColor = {0, 0, 0.3f, 1};
    // Light travelling along +Z falls full on surfaces that face the camera and not at all on
    // level ones. With the black ambient below, a level floor comes out black unless a test
    // changes the light.
    env.lightDirection = {0, 0, 1};
    env.lightColor = {1, 1, 1, 1};
    env.ambient = {0, 0, 0, 1};
    // No fog, so the colours do not depend on distance.
    env.fogDensity = 0;
}

gh::Object& Solid(gh::Scene& scene, const char* name, gh::MeshShape shape, const Vec3& at, const Vec3& size) {
    gh::Object& o = scene.CreateObject(name);
    o.transform().SetPosition(at);
    o.AddComponent<gh::MeshRenderer>(shape, size, Flat(kRed));
    return o;
}

// Where a world point lands on a kViewW x kViewH frame seen by `camera`.
gh::Vec2 ScreenOf(const gh::Transform& camera, float fov, const Vec3& world) {
    // The field of view and aspect must match those of the captured frame. The near and far
    // distances do not matter here, since they enter the depth row alone and that row is not used.
    gh::Mat4 vp = gh::Mat4::Perspective(fov, static_cast<float>(kViewW) / kViewH, 0.3f, 1000) *
                  gh::Mat4::View(camera.position(), camera.rotation());
    const gh::Mat4& m = vp;
    float x = m.at(0, 0) * world.x + m.at(0, 1) * world.y + m.at(0, 2) * world.z + m.at(0, 3);
    float y = m.at(1, 0) * world.x + m.at(1, 1) * world.y + m.at(1, 2) * world.z + m.at(1, 3);
    float w = m.at(3, 0) * world.x + m.at(3, 1) * world.y + m.at(3, 2) * world.z + m.at(3, 3);
    // Dividing by w gives -1 to 1 across the view, which is then stretched to pixels, with y
    // turned over because rows count downwards. From LitWorld's camera, (1, 1, 0) gives 1 / 6.16 =
    // 0.162, so x = 186 and y = 90. The point must lie in front of the camera for w to be
    // positive.
    return {(x / w * 0.5f + 0.5f) * kViewW, (0.5f - y / w * 0.5f) * kViewH};
}

class SceneRendering : public testing::Test {
  protected:
    // Stands in SetUp because GoogleTest leaves out the body of a test whose SetUp skips or fails
    // fatally.
    void SetUp() override { GH_REQUIRE_GPU(); }
};

// ---- World -------------------------------------------------------------------------------------

TEST_F(SceneRendering, DrawsWhatIsShownWhereItsTransformsPutIt) {
    struct Case {
        const char* what;
        std::function<void(gh::Scene&)> build;
        // A point x units aside at a depth of 6 lies x / 6.16 / 2 of the width from the centre.
        // For the child at x = 4 that is 0.5 + 0.325, pixel 263 of 320; for the mesh offset by -3
        // it is pixel 82.
        float probeX; // fraction of the width, at mid-height
        bool red;
    };
    const Case cases[] = {
        {"a box ahead",
         [](gh::Scene& s) {
             Solid(s, "Box", gh::MeshShape::Box, {0, 1, 0}, {2, 2, 2});
         },
         0.5f, true},
        {"an inactive box",
         [](gh::Scene& s) {
             Solid(s, "Box", gh::MeshShape::Box, {0, 1, 0}, {2, 2, 2}).SetActive(false);
         },
         0.5f, false},
        {"a switched-off renderer",
         [](gh::Scene& s) {
             Solid(s, "Box", gh::MeshShape::Box, {0, 1, 0}, {2, 2, 2})
                 .GetComponent<gh::MeshRenderer>()
                 ->SetEnabled(false);
         },
         0.5f, false},
        {"a child of an inactive parent",
         [](gh::Scene& s) {
             gh::Object& parent = s.CreateObject("Parent");
             parent.AddChild("Child").AddComponent<gh::MeshRenderer>(gh::MeshShape::Box, Vec3{2, 2, 2},
                                                                     Flat(kRed));
             // The parent is placed after its child was added, and the child has to follow.
             parent.transform().SetPosition({0, 1, 0});
             parent.SetActive(false);
         },
         0.5f, false},
        {"a child moved and scaled by its parent",
         [](gh::Scene& s) {
             gh::Object& parent = s.CreateObject("Parent");
             parent.transform().SetPosition({3, 1, 0});
             parent.transform().SetLocalScale({2, 2, 2});
             gh::Object& child = parent.AddChild("Child");
             child.transform().SetLocalPosition({0.5f, 0, 0}); // world x 4, one unit wide each way
             child.AddComponent<gh::MeshRenderer>(gh::MeshShape::Box, Vec3{1, 1, 1}, Flat(kRed));
         },
         0.5f + 4 / (6 * std::tan(30 * gh::kDegToRad) * 16 / 9) / 2, true},
        {"the same child, off the centre",
         [](gh::Scene& s) {
             // At x = 3 with scale 2, the half-unit box covers x from 2.5 to 3.5, so the middle of
             // the frame must show sky. A renderer that ignored the parent would put the box
             // there.
             gh::Object& parent = s.CreateObject("Parent");
             parent.transform().SetPosition({3, 1, 0});
             parent.transform().SetLocalScale({2, 2, 2});
             parent.AddChild("Child").AddComponent<gh::MeshRenderer>(gh::MeshShape::Box,
                                                                     Vec3{0.5f, 0.5f, 0.5f}, Flat(kRed));
         },
         0.5f, false},
        {"a mesh moved by its offset",
         [](gh::Scene& s) {
             Solid(s, "Box", gh::MeshShape::Box, {0, 1, 0}, {1, 1, 1})
                 .GetComponent<gh::MeshRenderer>()
                 ->offset = {-3, 0, 0};
         },
         0.5f - 3 / (6 * std::tan(30 * gh::kDegToRad) * 16 / 9) / 2, true},
        {"a capsule",
         [](gh::Scene& s) {
             Solid(s, "Capsule", gh::MeshShape::Capsule, {0, 1, 0}, {1, 3, 1});
         },
         0.5f, true},
        {"a sphere",
         [](gh::Scene& s) {
             Solid(s, "Sphere", gh::MeshShape::Sphere, {0, 1, 0}, {2, 2, 2});
         },
         0.5f, true},
        {"a cylinder",
         [](gh::Scene& s) {
             Solid(s, "Cylinder", gh::MeshShape::Cylinder, {0, 1, 0}, {1, 2, 1});
         },
         0.5f, true},
        {"a plane turned to face the camera",
         [](gh::Scene& s) {
             // A plane lies level and would be seen edge-on from the camera's height of 1; the
             // turn about X stands it up.
             Solid(s, "Plane", gh::MeshShape::Plane, {0, 1, 0}, {2, 0, 2})
                 .transform()
                 .SetRotation(gh::Quat::FromEuler(-90, 0, 0));
         },
         0.5f, true},
    };
    for (const Case& c : cases) {
        Stage stage([&](gh::Scene& s) {
            LitWorld(s);
            c.build(s);
        });
        Frame frame = stage.Capture();
        Rgba p = frame.At(static_cast<int>(c.probeX * kViewW), kViewH / 2);
        EXPECT_EQ(Reddish(p), c.red) << c.what << ": " << p.r << "," << p.g << "," << p.b;
        if (!c.red) {
            // Not being red is not enough, since a black frame would pass too. The blue sky shows
            // that something was drawn.
            EXPECT_GT(p.b, 50) << c.what << ": the sky shows";
        }
    }
}

TEST_F(SceneRendering, ASkinnedFigureIsDrawnInItsPoseOrItsHeldPoseCulledOutOfViewAndAgainAfterARebuild) {
    gh::Object *figure = nullptr, *arm = nullptr;
    gh::PoseHold* hold = nullptr;
    auto mesh = gh::BuildSculptedMesh(SculptedArm(kRed));
    ASSERT_TRUE(mesh) << mesh.reason();
    const auto shared = std::make_shared<const gh::SkinnedMesh>(std::move(*mesh));
    Stage stage([&](gh::Scene& s) {
        LitWorld(s);
        figure = &s.CreateObject("Figure");
        arm = &figure->AddChild("Arm");
        arm->transform().SetLocalPosition({0, 1, 0});
        arm->AddChild("Hand").transform().SetLocalPosition({0, -0.6f, 0});
        // The Arm and Hand children exist by the time Bind is called, as in the other stages that
        // bind this arm. A failed ASSERT_TRUE returns from this lambda alone, not from the test.
        ASSERT_TRUE(figure->AddComponent<gh::SkinnedMeshRenderer>().Bind(shared));
        hold = &figure->AddComponent<gh::PoseHold>();
    });
    // Hanging, the arm covers the middle below the camera's height; turned out along +X, it
    // reaches into the right of the frame at the shoulder's height.
    const Rect below{kViewW / 2.0f - 12, kViewH / 2.0f + 5, 24, 35};
    // At the arm's distance a unit is about 26 pixels, so this area spans 0.3 to 2 units right of
    // the shoulder, which is at the camera's height. The area above it spans 0.2 to 1.5 units
    // below the shoulder.
    const Rect right{kViewW / 2.0f + 8, kViewH / 2.0f - 10, 45, 20};
    // Takes a new capture at each call, so it sees the bones as they are at that moment.
    auto redIn = [&](const Rect& area) { return stage.Capture().Count(area, Reddish); };
    EXPECT_GT(redIn(below), 40);
    EXPECT_EQ(redIn(right), 0);
    // A quarter turn about Z takes the hanging direction, -Y, to +X.
    arm->transform().SetLocalRotation(gh::Quat::FromEuler(0, 0, 90));
    EXPECT_EQ(redIn(below), 0);
    EXPECT_GT(redIn(right), 40);

    // A frame is known by its pose too: the same pose is not drawn again, a new one is.
    gh::SceneRenderer& window = OffscreenGpu::Get().renderer();
    // Goes through the path that may leave a frame out, and returns whether anything was drawn. A
    // Capture is not used for this because it draws in full.
    auto draw = [&] {
        gh::BindWindowFramebuffer();
        return OffscreenGpu::Get().picture().Draw(window, stage.scene(), &stage.engine().adverts(), kViewW,
                                                  kViewH);
    };
    // Makes the first draw happen whatever frame an earlier test left on show.
    window.RedrawNext();
    EXPECT_TRUE(draw());
    EXPECT_FALSE(draw());
    arm->transform().SetLocalRotation(gh::Quat::FromEuler(0, 0, 89));
    EXPECT_TRUE(draw()) << "a bone turned by a degree";
    // Put back before the hold begins, since the hold keeps the pose of that moment.
    arm->transform().SetLocalRotation(gh::Quat::FromEuler(0, 0, 90));

    // A hold shows the pose the bones had when it began, whatever they do meanwhile.
    hold->Hold(10);
    // The bones now hang, but the picture must still show the arm turned out: the drawn pose comes
    // from the hold, not from the transforms.
    arm->transform().SetLocalRotation({});
    EXPECT_GT(redIn(right), 40);
    EXPECT_EQ(redIn(below), 0);
    // A hold of zero ends the ten-second one; the frame run after it lets the figure return to the
    // pose of its bones.
    hold->Hold(0);
    stage.Run(1);
    EXPECT_GT(redIn(below), 40);

    // A context lost and made anew: the mesh is uploaded again and drawn as before.
    gh::SceneRenderer& renderer = window;
    ASSERT_TRUE(renderer.Rebuild());
    EXPECT_GT(redIn(below), 40);

    // Wholly outside the view, it is left out.
    figure->transform().SetPosition({60, 0, 0});
    stage.Capture();
    // At x = 60 the figure is far beyond the 6.16 units seen to either side. Bringing it back must
    // bring the count back to zero, so culling is decided anew for each frame.
    EXPECT_EQ(renderer.lastFrame().meshesOutOfView, 1u);
    figure->transform().SetPosition({});
    stage.Capture();
    EXPECT_EQ(renderer.lastFrame().meshesOutOfView, 0u);
}

TEST_F(SceneRendering, AShapedMeshShowsTheColoursPaintedAtItsVerticesAndAFlatGroundHidesTheSkyBelowIt) {
    // A wall facing the camera, red on its left half and green on its right, and a ground under it.
    auto wall = std::make_shared<gh::ShapedMesh>();
    // Four corners in order round the face, then its colour. The two faces meet at x = 0 and have
    // colours of their own, with no blend between them.
    wall->Face({-2, 0, 0}, {-2, 2, 0}, {0, 2, 0}, {0, 0, 0}, {1, 0, 0, 1});
    wall->Face({0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}, {0, 1, 0, 1});
    auto ground = std::make_shared<gh::ShapedMesh>();
    ground->Face({-50, 0, -50}, {-50, 0, 50}, {50, 0, 50}, {50, 0, -50}, {0.3f, 0.3f, 0.3f, 1});
    gh::Object* floor = nullptr;
    Stage stage([&](gh::Scene& s) {
        LitWorld(s);
        // White material, so the colours in the picture are those painted on the mesh.
        s.CreateObject("Wall").AddComponent<gh::ShapedMeshRenderer>(wall, Flat({1, 1, 1, 1}));
        floor = &s.CreateObject("Ground");
        floor->AddComponent<gh::ShapedMeshRenderer>(ground, Flat({1, 1, 1, 1}));
    });
    const Frame frame = stage.Capture();
    const auto at = [&](const Vec3& p) {
        const gh::Vec2 xy = ScreenOf(stage.scene().FindObjectOfType<gh::Camera>()->transform(), 60, p);
        return frame.At(static_cast<int>(xy.x), static_cast<int>(xy.y));
    };
    const Rgba left = at({-1, 1, 0}), right = at({1, 1, 0});
    EXPECT_TRUE(left.r > 150 && left.g < 40) << left.r << "," << left.g;
    EXPECT_TRUE(right.g > 150 && right.r < 40) << right.r << "," << right.g;
    EXPECT_LT(at({0, 0, 20}).b, 30) << "the ground, unlit by a light along it, stands dark on the blue sky";

    // Not said to be a flat ground, the ground's half of the frame is gone over by the sky's pass too.
    gh::SceneRenderer& renderer = OffscreenGpu::Get().renderer();
    // Copied as a number, since lastFrame will hold the next capture's figures by the time the two
    // are compared.
    const std::size_t openSky = renderer.lastFrame().skyPixels;
    ground->flatGround = true;
    // The renderer component is handed a new mesh object, copied after the flag was set, rather
    // than having the drawn one changed under it.
    floor->GetComponent<gh::ShapedMeshRenderer>()->mesh = std::make_shared<gh::ShapedMesh>(*ground);
    stage.Capture();
    // The sky pass must touch less than 70 percent of the pixels it did before. Multiplying both
    // sides keeps this in whole numbers: from 50,000, it must fall below 35,000.
    EXPECT_LT(renderer.lastFrame().skyPixels * 10, openSky * 7);
}

TEST_F(SceneRendering, EachShapeIsMadeOnceAndCapsulesOncePerProportion) {
    // Proportions no other test uses, so that the shared cache has not made them yet.
    auto& renderer = OffscreenGpu::Get().renderer();
    std::size_t made = 0;
    {
        // This stage ends with its block, before the second one is made. What the second does not
        // have to make again was therefore kept by the renderer, not by the scene.
        Stage stage([](gh::Scene& s) {
            LitWorld(s);
            // Height over width is 3.293 here and in B, and 4.271 in C, so the three capsules need
            // two meshes.
            Solid(s, "A", gh::MeshShape::Capsule, {-2, 1, 0}, {0.4f, 1.3172f, 0.4f});
            Solid(s, "B", gh::MeshShape::Capsule, {0, 1, 0}, {0.8f, 2.6344f, 0.8f}); // the same proportion
            Solid(s, "C", gh::MeshShape::Capsule, {2, 1, 0}, {0.5f, 2.1357f, 0.5f});
            for (int i = 0; i < 4; ++i)
                Solid(s, "Box", gh::MeshShape::Box, {-3.0f + 2 * static_cast<float>(i), 3, 2},
                      {0.5f, 0.5f, 0.5f});
        });
        const std::size_t before = renderer.meshesMade();
        stage.Capture();
        made = renderer.meshesMade();
        EXPECT_GE(made, before + 2) << "the two new proportions";
        // The box may already be in the shared cache from an earlier test, so one more mesh is
        // allowed but not required.
        EXPECT_LE(made, before + 3) << "and at most the box besides";
        stage.Capture();
        EXPECT_EQ(renderer.meshesMade(), made) << "a second frame makes nothing";
    }
    Stage again([](gh::Scene& s) {
        LitWorld(s);
        // 0.98793 / 0.3 is 3.2931, not exactly the 3.293 of A, so the cache has to find a
        // proportion that differs slightly. E, at 3.704, is the new one.
        Solid(s, "D", gh::MeshShape::Capsule, {0, 1, 0},
              {0.3f, 0.98793f, 0.3f}); // the first proportion again
        Solid(s, "E", gh::MeshShape::Capsule, {1, 1, 0}, {0.3f, 1.1111f, 0.3f});
    });
    again.Capture();
    EXPECT_EQ(renderer.meshesMade(), made + 1) << "only the new proportion is made";
}

// LitWorld lit from straight above, seen from above and in front, over a floor of `colour` whose top
// is at height 0.
gh::Object& FloorFromAbove(gh::Scene& s, Color colour) {
    LitWorld(s);
    auto& env = *s.FindObjectOfType<gh::Environment>();
    env.lightDirection = {0, -1, 0};
    env.ambient = {0.2f, 0.2f, 0.2f, 1};
    gh::Object& camera = s.FindObjectOfType<gh::Camera>()->object();
    camera.transform().SetPosition({0, 7, -8});
    // Pitched down by 35 degrees from a height of 7, the middle of the view meets the floor about
    // 10 units ahead, near z = 2.
    camera.transform().SetRotation(gh::Quat::FromEuler(35, 0, 0));
    gh::Object& floor = s.CreateObject("Floor");
    // The box is 1 thick, so its centre goes half a unit down to put the top at height 0, where
    // light pools and probe points lie.
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<gh::MeshRenderer>(gh::MeshShape::Box, Vec3{30, 1, 30}, Flat(colour));
    return floor;
}

// A lit floor of `size` with its top at y = 0 and a camera straight above (0.3, 8, 0), and the
// sculpted arm (see SculptedArm) standing on it at `at`, its fist on the floor, casting its shadow
// along `light`.
struct ShadowStage {
    // Where the fist rests, not where the figure's root goes; the builder adds the height between
    // the two.
    Vec3 at;
    Vec3 light;
    Vec3 floorSize{12, 1, 12};
    float fadeHeight = 5;
};
constexpr float kArmFistBelowRoot = 0.32f, kShadowOpacity = 0.5f;

std::function<void(gh::Scene&)> BuildShadowStage(const ShadowStage& c,
                                                 const std::shared_ptr<const gh::SkinnedMesh>& arm,
                                                 gh::GroundShadow** caster) {
    // Capturing by value copies the whole stage description, so callers may pass a temporary.
    // `caster` is copied as a pointer, and the variable it points to must still exist when the
    // scene is built.
    return [=](gh::Scene& s) {
        LitWorld(s);
        auto& env = *s.FindObjectOfType<gh::Environment>();
        env.lightDirection = c.light;
        env.ambient = {0.2f, 0.2f, 0.2f, 1};
        gh::Object& camera = s.FindObjectOfType<gh::Camera>()->object();
        camera.transform().SetPosition({0.3f, 8, 0});
        // Looking straight down with no turn about Y, +X is to the right in the frame.
        camera.transform().SetRotation(gh::Quat::FromEuler(90, 0, 0));
        gh::Object& floor = s.CreateObject("Floor");
        floor.transform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<gh::MeshRenderer>(gh::MeshShape::Box, c.floorSize, Flat({0.9f, 0.9f, 0.9f, 1}));
        // The same size as the drawn box, so the ground ends for physics where it ends for the
        // eye. The case at the floor's edge depends on that.
        floor.AddComponent<gh::BoxCollider>().SetSize(c.floorSize);
        gh::Object& figure = s.CreateObject("Figure");
        figure.transform().SetPosition(c.at + Vec3{0, kArmFistBelowRoot, 0});
        gh::Object& upper = figure.AddChild("Arm");
        upper.transform().SetLocalPosition({0, 1, 0});
        upper.AddChild("Hand").transform().SetLocalPosition({0, -0.6f, 0});
        ASSERT_TRUE(figure.AddComponent<gh::SkinnedMeshRenderer>().Bind(arm));
        auto& shadow = figure.AddComponent<gh::GroundShadow>();
        shadow.opacity = kShadowOpacity;
        shadow.fadeHeight = c.fadeHeight;
        *caster = &shadow;
    };
}

// Gives a null pointer when the mesh cannot be built, which the tests assert against before using
// it.
std::shared_ptr<const gh::SkinnedMesh> ArmMesh() {
    auto mesh = gh::BuildSculptedMesh(SculptedArm(kRed));
    return mesh ? std::make_shared<const gh::SkinnedMesh>(std::move(*mesh)) : nullptr;
}

// The brightness of the floor at `p` in a frame of the shadow stage, and of the same point with
// the caster's shadow switched off.
struct Lit {
    int shadowed, bare;
};

TEST_F(SceneRendering, AFigureCastsItsShadowAlongTheLightOnTheGroundBelowIt) {
    const auto arm = ArmMesh();
    ASSERT_TRUE(arm);
    struct Case {
        const char* what;
        Vec3 light;
        float side; // the way the light travels along X
    };
    for (const Case& c :
         {Case{"light travelling +X", {1, -1, 0}, 1}, Case{"light travelling -X", {-1, -1, 0}, -1}}) {
        gh::GroundShadow* caster = nullptr;
        Stage stage(BuildShadowStage({{0, 0, 0}, c.light}, arm, &caster));
        const gh::Transform& cam = stage.scene().FindObjectOfType<gh::Camera>()->transform();
        const Frame shadowed = stage.Capture();
        // The same scene is captured with and without the caster, so a difference between the two
        // pictures is the shadow and nothing else. The figure itself stays in both.
        caster->SetEnabled(false);
        const Frame bare = stage.Capture();
        auto at = [&](const Frame& f, const Vec3& p) {
            const gh::Vec2 s = ScreenOf(cam, 60, p);
            return f.At(static_cast<int>(s.x), static_cast<int>(s.y)).Brightness();
        };
        // Flattened along a light at 45 degrees, the arm's shadow runs from its foot as far out as
        // the arm is tall.
        const double ground = at(bare, {c.side * 0.9f, 0, 0});
        // With an opacity of 0.5, a ground of brightness 600 has to come out near 300, give or
        // take 30.
        EXPECT_NEAR(at(shadowed, {c.side * 0.9f, 0, 0}), ground * (1 - kShadowOpacity), ground * 0.05)
            << c.what << ": away from the light, the ground is darkened as deep as the shadow's opacity";
        EXPECT_NEAR(at(shadowed, {c.side * 1.2f, 0, 0}), ground * (1 - kShadowOpacity), ground * 0.05)
            << c.what << ": up to the arm's height out";
        EXPECT_EQ(at(shadowed, {-c.side * 0.7f, 0, 0}), at(bare, {-c.side * 0.7f, 0, 0}))
            << c.what << ": on the side the light comes from, nothing";
        EXPECT_EQ(at(shadowed, {c.side * 2.2f, 0, 0}), at(bare, {c.side * 2.2f, 0, 0}))
            << c.what << ": beyond the arm's height, nothing";
        // However many of the arm's triangles fall on a pixel, it is darkened once: no pixel is
        // darker than the shadow's opacity makes the ground.
        int darkest = 765;
        // Looks at just those pixels that, without the shadow, are as bright as the floor at the
        // probe point. That leaves out the arm, which may rightly be darker.
        for (int y = 0; y < kViewH; ++y)
            for (int x = 0; x < kViewW; ++x)
                if (bare.At(x, y).Brightness() == static_cast<int>(ground))
                    darkest = std::min(darkest, shadowed.At(x, y).Brightness());
        EXPECT_GE(darkest, ground * (1 - kShadowOpacity) - ground * 0.03) << c.what;
    }
}

TEST_F(SceneRendering, AGroundShadowFadesAsItsCasterRisesAndStopsAtTheGroundsEdge) {
    const auto arm = ArmMesh();
    ASSERT_TRUE(arm);
    struct Case {
        const char* what;
        ShadowStage stage;
        Vec3 darkAt;  // where the shadow falls, if anywhere (the floor's height)
        // Zero means that no shadow is expected anywhere. `darkAt` is then not read and the whole
        // frame is compared instead.
        float depth;  // how deep it darkens the ground there, as a share
        Vec3 clearAt; // where none falls
    };
    // At this slant a shadow moves one unit along X for each unit its caster rises. Raised by 2.5,
    // the probe goes from 0.9 to 3.4, and the depth is 0.5 * (1 - 2.5 / 5) = 0.25.
    const Vec3 light{1, -1, 0};
    for (const Case& c : {
             Case{"on the ground", {{0, 0, 0}, light}, {0.9f, 0, 0}, 0.5f, {-0.7f, 0, 0}},
             // Risen by half its fade height, the arm's shadow is half as deep, and moved along the
             // light by its height.
             Case{"half risen", {{0, 2.5f, 0}, light}, {3.4f, 0, 0}, 0.25f, {1.2f, 0, 0}},
             Case{"risen past its fade height", {{0, 5, 0}, light}, {}, 0, {5.9f, 0, 0}},
             // On a floor ending at x = 2 the shadow that would reach on to x = 2.6 ends there.
             Case{"at the floor's edge", {{1.5f, 0, 0}, light, {4, 1, 12}}, {1.9f, 0, 0}, 0.5f, {2.3f, 0, 0}},
             // A light nearly level would stretch the shadow far; it reaches at most one and a half
             // times the caster's height.
             Case{"under a low light", {{0, 0, 0}, {1, -0.1f, 0}}, {1.4f, 0, 0}, 0.5f, {2.6f, 0, 0}},
         }) {
        gh::GroundShadow* caster = nullptr;
        Stage stage(BuildShadowStage(c.stage, arm, &caster));
        const gh::Transform& cam = stage.scene().FindObjectOfType<gh::Camera>()->transform();
        const Frame shadowed = stage.Capture();
        caster->SetEnabled(false);
        const Frame bare = stage.Capture();
        auto at = [&](const Frame& f, const Vec3& p) {
            const gh::Vec2 s = ScreenOf(cam, 60, p);
            return f.At(static_cast<int>(s.x), static_cast<int>(s.y)).Brightness();
        };
        if (c.depth > 0) {
            const double ground = at(bare, c.darkAt);
            EXPECT_NEAR(at(shadowed, c.darkAt), ground * (1 - c.depth), ground * 0.05) << c.what;
        }
        // Exact equality, since a pixel without shadow gets the same drawing in both captures. For
        // the floor that ends at x = 2, the point at 2.3 shows that nothing is darkened beyond the
        // edge.
        EXPECT_EQ(at(shadowed, c.clearAt), at(bare, c.clearAt)) << c.what;
        if (c.depth == 0) {
            int differing = 0;
            for (int y = 0; y < kViewH; ++y)
                for (int x = 0; x < kViewW; ++x)
                    differing += shadowed.At(x, y).Brightness() != bare.At(x, y).Brightness();
            EXPECT_EQ(differing, 0) << c.what << ": no shadow anywhere";
        }
    }
}

TEST_F(SceneRendering, ALightPoolLightsTheGroundItLiesOnInItsColourFallingOffToItsEdge) {
    Stage stage([](gh::Scene& s) {
        // Dark ground, as a pool of light is seen on at night.
        FloorFromAbove(s, {0.1f, 0.1f, 0.1f, 1});
        auto& pool = s.CreateObject("Pool").AddComponent<gh::LightPool>();
        // The probes are chosen around this radius: x = 2 is inside and must be dimmer than the
        // centre, while (6, 0, 2) is outside and gives the unlit ground.
        pool.radius = 3;
        pool.color = {1, 0.8f, 0.4f, 0.8f};
    });
    Frame frame = stage.Capture();
    const gh::Transform& cam = stage.scene().FindObjectOfType<gh::Camera>()->transform();
    auto at = [&](const Vec3& p) {
        gh::Vec2 s = ScreenOf(cam, 60, p);
        return frame.At(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    const Rgba centre = at({0, 0, 0}), halfway = at({2, 0, 0}), away = at({6, 0, 2});
    EXPECT_GT(centre.Brightness(), away.Brightness() * 3) << "lit at its centre";
    // The ground is a neutral dark grey, so a red this far above blue can come from the pool
    // alone.
    EXPECT_GT(centre.r, centre.b + 60) << "in its colour";
    EXPECT_GT(centre.Brightness(), halfway.Brightness()) << "falling off";
    EXPECT_GT(halfway.Brightness(), away.Brightness()) << "softly";
}

TEST_F(SceneRendering, ParticlesAddLightThatFadesWithAge) {
    auto build = [](bool withEffect) {
        return [withEffect](gh::Scene& s) {
            LitWorld(s);
            auto& env = *s.FindObjectOfType<gh::Environment>();
            // A black sky, so the brightness measured at the centre is the particles' own. The
            // stage without an effect confirms that nothing else adds to it.
            env.skyTop = env.skyBottom = {0, 0, 0, 1};
            if (!withEffect) return;
            gh::Object& spark = s.CreateObject("Spark");
            spark.transform().SetPosition({0, 1, 0});
            auto& fx = spark.AddComponent<gh::ParticleEffect>();
            // With no speed the particles stay in one place, and with equal start and end sizes
            // they cover the same area throughout. What changes between captures is then their
            // fading.
            fx.speed = 0;
            fx.startSize = fx.endSize = 1.5f;
            // Emission lasts 6 frames and the first capture comes after 10, so no new particles
            // arrive between the two captures to hide the fading of the old.
            fx.duration = 0.1f;
            fx.particleLife = 1;
            fx.color = {1, 0.6f, 0.2f, 1};
        };
    };
    const Rect centre{kViewW / 2.0f - 5, kViewH / 2.0f - 5, 10, 10};
    const double none = Stage(build(false), 10).Capture().MeanBrightness(centre);
    Stage lit(build(true), 10);
    const double fresh = lit.Capture().MeanBrightness(centre);
    EXPECT_LT(none, 5);
    EXPECT_GT(fresh, 150) << "young particles glow";
    lit.Run(40); // about two thirds of their life
    // By now 50 frames, or 0.83 seconds, have passed. No particle has reached its life of one
    // second, so some glow has to be left.
    const double old = lit.Capture().MeanBrightness(centre);
    EXPECT_LT(old, fresh * 0.7) << "older ones fade";
    EXPECT_GT(old, none + 10);
}

TEST_F(SceneRendering, ALowerRenderScaleDrawsTheWorldSmallerAndTheUiAtFullResolution) {
    Stage stage([](gh::Scene& s) {
        LitWorld(s);
        Solid(s, "Box", gh::MeshShape::Box, {0, 1, 0}, {2, 2, 2});
        gh::Object& canvas = s.CreateObject("Canvas");
        canvas.AddComponent<gh::Canvas>();
        gh::Object& label = canvas.AddChild("Label");
        label.AddComponent<gh::UIRect>(gh::UILayout::Anchored({0, 0}, {20, 20}, {500, 120}));
        label.AddComponent<gh::Text>("Round one", 60);
    });
    const gh::SceneRenderer& renderer = OffscreenGpu::Get().renderer();
    const Frame full = stage.Capture();
    // Read before the next capture, because `renderer` refers to the shared renderer and its
    // figures are replaced each time.
    EXPECT_EQ(renderer.lastFrame().worldWidth, kViewW);
    const Frame half = stage.Capture(kViewW, kViewH, 0.5f);
    EXPECT_EQ(renderer.lastFrame().worldWidth, kViewW / 2);
    EXPECT_EQ(renderer.lastFrame().worldHeight, kViewH / 2);
    EXPECT_GT(renderer.lastFrame().skyPixels, 0u) << "the sky around the box, counted at the world's size";
    // At half scale the world is 160 x 90, so the sky can cover at most 14,400 pixels. A count
    // taken at the output's size could exceed that.
    EXPECT_LE(renderer.lastFrame().skyPixels, static_cast<std::size_t>(kViewW / 2 * kViewH / 2));
    ASSERT_EQ(half.width(), kViewW) << "stretched over the whole output";

    EXPECT_TRUE(Reddish(half.At(kViewW / 2, kViewH / 2 + 10))) << "the box is where it was";
    // A pixel of the world's half-size picture covers two of the output's: the edge may grow by two.
    const int boxPixels = full.Count({0, 0, kViewW, kViewH}, Reddish);
    const double side = std::sqrt(boxPixels);
    // A square of side s that grows by two pixels at each edge gains (s + 4) * (s + 4) - s * s =
    // 8s + 16 pixels. For a side of 62 the counts may differ by 512.
    EXPECT_NEAR(half.Count({0, 0, kViewW, kViewH}, Reddish), boxPixels, 8 * side + 16)
        << "and as large, give or take its edge";
    auto sky = [](Rgba p) { return p.b > 60 && p.r < 20; };
    // The area holds 50 * 10 = 500 pixels and all must be sky, up to the right edge of the frame.
    // A world drawn small and not stretched would leave this corner without it.
    EXPECT_EQ(half.Count({270, 0, 50, 10}, sky), 500) << "the world reaches the output's far corner";
    // The label is set at the output's resolution: the same crisp pixels at either scale.
    auto ink = [](Rgba p) { return p.Brightness() > 600; };
    const Rect label{10, 10, 250, 60};
    // Checked first, because two frames without any label would also have equal counts.
    EXPECT_GT(full.Count(label, ink), 200);
    EXPECT_EQ(half.Count(label, ink), full.Count(label, ink));
}

TEST_F(SceneRendering, TheBigSurfacesAreShadedAfterThePiecesInFrontOfThem) {
    // A floor whose centre is nearer than the pieces standing on it, a backdrop behind them, and a
    // matte and a glossy piece: each pixel is shaded once whatever order they were made in.
    struct Case {
        const char* what;
        bool surfacesFirst;
    } cases[] = {{"surfaces made first", true}, {"pieces made first", false}};
    for (const Case& c : cases) {
        Stage stage([&](gh::Scene& s) {
            LitWorld(s);
            auto surfaces = [&] {
                // The floor's centre is at z = -3, nearer the camera than the crate and the orb,
                // though it runs on beneath and behind them. Sorting by the distance to centres
                // alone would draw it too early.
                Solid(s, "Floor", gh::MeshShape::Box, {0, -0.5f, -3}, {40, 1, 40});
                Solid(s, "Backdrop", gh::MeshShape::Box, {0, 10, 16}, {80, 30, 1});
            };
            if (c.surfacesFirst) surfaces();
            Solid(s, "Crate", gh::MeshShape::Box, {-1.5f, 1.5f, 3}, {3, 3, 3});
            Solid(s, "Orb", gh::MeshShape::Sphere, {2, 1, 2}, {2, 2, 2})
                .GetComponent<gh::MeshRenderer>()
                ->material.shininess = 1;
            if (!c.surfacesFirst) surfaces();
        });
        gh::ScenePicture& picture = OffscreenGpu::Get().picture();
        // Builds the list of what to draw without drawing it; both counts below are then taken
        // from this same list.
        picture.Build(stage.scene(), nullptr, kViewW, kViewH, OffscreenGpu::Get().renderer().textMetrics());
        gh::SceneRenderer& renderer = OffscreenGpu::Get().renderer();
        auto shaded = renderer.FragmentsPerPixel(picture.world, kViewW, kViewH);
        ASSERT_TRUE(shaded) << shaded.status().reason();
        EXPECT_GT(*shaded, 0.99) << c.what << ": the floor and the backdrop cover the frame";
        // Of the frame's 57,600 pixels, this allows fewer than 288 extra shaded fragments, enough
        // for a few along the edges.
        EXPECT_LT(*shaded, 1.005) << c.what << ": nothing is shaded and then hidden";
        // The floor runs on under the pieces and the backdrop behind them: those pixels are
        // rasterised twice or more, though shaded once.
        auto rasterised =
            renderer.FragmentsPerPixel(picture.world, kViewW, kViewH, gh::FragmentCount::Rasterised);
        ASSERT_TRUE(rasterised) << rasterised.status().reason();
        // Shows that surfaces really do overlap in this scene. Without overlap, shading each pixel
        // once would prove nothing about the order.
        EXPECT_GT(*rasterised, *shaded + 0.05) << c.what;
        EXPECT_LT(*rasterised, 3) << c.what;
    }
}

// ---- UI ----------------------------------------------------------------------------------------

// A canvas over a scene without a camera; laid out on the reference 1280x720, drawn at 640x360.
struct UiStage {
    // Must stay declared before `stage`: members are made in order of declaration, and the
    // constructor of `stage` already calls this function through `this`.
    std::function<void(gh::Object& canvas)> build;
    Stage stage;
    explicit UiStage(std::function<void(gh::Object&)> b)
        : build(std::move(b)), stage([this](gh::Scene& s) {
              gh::Object& canvas = s.CreateObject("Canvas");
              canvas.AddComponent<gh::Canvas>();
              build(canvas);
          }) {
        // Pointer positions given to the UI system are then in the same 640 x 360 pixels as the
        // captured frames.
        stage.scene().System<gh::UISystem>().SetScreenSize(640, 360);
    }
    // For paths and components known to exist: `at` throws when no object matches, and the
    // component found is used without a null check.
    template <class T> T& Find(const std::string& path) {
        return *stage.scene().FindByPathSuffix(path).at(0)->GetComponent<T>();
    }
    Frame Capture() { return stage.Capture(640, 360); }
};

// Position and size are in reference pixels from the top left corner, with y going down. At 640 x
// 360 they are halved, and at 320 x 180 quartered.
gh::Object& Widget(gh::Object& parent, const char* name, gh::Vec2 at, gh::Vec2 size) {
    gh::Object& o = parent.AddChild(name);
    o.AddComponent<gh::UIRect>(gh::UILayout::Anchored({0, 0}, at, size));
    return o;
}

TEST_F(SceneRendering, WithoutACameraTheUiStandsOnAPlainBackdrop) {
    UiStage ui([](gh::Object& canvas) {
        // Covers the left half of the reference width, so x = 100 in the frame lies on it and x =
        // 500 on the bare backdrop.
        Widget(canvas, "Half", {0, 0}, {640, 720}).AddComponent<gh::Image>(kRed);
    });
    Frame frame = ui.Capture();
    EXPECT_TRUE(Reddish(frame.At(100, 180)));
    Rgba backdrop = frame.At(500, 180);
    EXPECT_LT(backdrop.Brightness(), 60);
    EXPECT_GE(backdrop.b, backdrop.r) << "a dark, cool backdrop";
}

TEST_F(SceneRendering, AScreenCoveredByAnOpaquePanelDrawsOnlyThePanelAndWhatIsOnIt) {
    struct Case {
        const char* what;
        float coverAlpha;
        bool rounded;
        bool worldDrawn;
        // The panel and its title make two; the mark on the canvas below is the third where it can
        // still be seen.
        std::size_t itemsDrawn;
    } cases[] = {
        {"an opaque full-screen panel hides the world and the canvas below", 1, false, false, 2},
        {"a see-through one hides nothing", 0.9f, false, true, 3},
        {"nor does a rounded one, whose corners show what is below", 1, true, true, 3},
    };
    for (const Case& c : cases) {
        Stage stage([&](gh::Scene& s) {
            LitWorld(s);
            Solid(s, "Box", gh::MeshShape::Box, {0, 1, 0}, {2, 2, 2});
            gh::Object& below = s.CreateObject("Below");
            below.AddComponent<gh::Canvas>(0);
            Widget(below, "Mark", {0, 0}, {300, 300}).AddComponent<gh::Image>(Color{0, 1, 0, 1});
            gh::Object& menu = s.CreateObject("Menu");
            // The canvas with 10 lies over the one with 0, though both belong to the same scene.
            menu.AddComponent<gh::Canvas>(10);
            menu.AddComponent<gh::UIRect>(gh::UILayout::Stretch());
            auto& cover = menu.AddComponent<gh::Image>(Color{0.1f, 0.1f, 0.4f, c.coverAlpha});
            cover.rounded = c.rounded;
            gh::Object& title = menu.AddChild("Title");
            title.AddComponent<gh::UIRect>(gh::UILayout::Anchored({0, 0}, {400, 300}, {500, 120}));
            title.AddComponent<gh::Text>("Paused", 60);
        });
        const Frame frame = stage.Capture();
        const auto& drawn = OffscreenGpu::Get().renderer().lastFrame();
        EXPECT_EQ(drawn.worldDrawn, c.worldDrawn) << c.what;
        EXPECT_EQ(drawn.uiItemsDrawn, c.itemsDrawn) << c.what;
        // Whatever was left out, the picture is the panel with its title on it.
        const Rgba centre = frame.At(kViewW / 2 + 60, kViewH / 2 + 40);
        EXPECT_GT(centre.b, centre.r + 40) << c.what;
        // The title's rectangle is quartered to about 100, 75, 125 x 30 in this frame.
        EXPECT_GT(frame.Count({100, 70, 120, 30}, [](Rgba p) { return p.Brightness() > 600; }), 50) << c.what;
        if (c.coverAlpha >= 1) {
            // This holds for the rounded panel as well: the world is drawn beneath it, but the box
            // stands in the middle, away from the corners that stay open.
            EXPECT_EQ(frame.Count({0, 0, kViewW, kViewH}, Reddish), 0) << c.what;
        }
    }
}

TEST_F(SceneRendering, ADimOverTheWorldLooksTheSameWorkedIntoTheColoursBeneathIt) {
    // The same dim as one full-screen layer, which is worked into the colours of what lies beneath
    // it, and as two half-screen layers, which are drawn as they are. Beneath it: a box, a glow
    // brighter than white, an arm's shadow on the ground, sparks that add up past white and a HUD
    // panel with a label; over it, a title.
    constexpr Color kDim{0.02f, 0, 0.04f, 0.6f};
    const auto arm = ArmMesh();
    ASSERT_TRUE(arm);
    auto build = [&](bool split) {
        return [=](gh::Scene& s) {
            LitWorld(s);
            auto& env = *s.FindObjectOfType<gh::Environment>();
            env.ambient = {0.3f, 0.3f, 0.3f, 1};
            gh::Object& floor = Solid(s, "Floor", gh::MeshShape::Box, {0, -0.5f, 4}, {20, 1, 20});
            floor.AddComponent<gh::BoxCollider>().SetSize({20, 1, 20});
            Solid(s, "Box", gh::MeshShape::Box, {-1.5f, 1, 2}, {1.5f, 1.5f, 1.5f});
            gh::Object& glow = s.CreateObject("Glow");
            glow.transform().SetPosition({1.5f, 1, 2});
            glow.AddComponent<gh::MeshRenderer>(gh::MeshShape::Sphere, Vec3{1, 1, 1},
                                                gh::Material{{1, 0.8f, 0.2f, 1}, {1.5f, 1.2f, 0.4f, 1}, 0});
            gh::Object& shadowed = s.CreateObject("Shadowed");
            shadowed.transform().SetPosition({0, 0.32f, 1});
            shadowed.AddChild("Arm").transform().SetLocalPosition({0, 1, 0});
            shadowed.FindChild("Arm")->AddChild("Hand").transform().SetLocalPosition({0, -0.6f, 0});
            ASSERT_TRUE(shadowed.AddComponent<gh::SkinnedMeshRenderer>().Bind(arm));
            shadowed.AddComponent<gh::GroundShadow>();
            gh::Object& spark = s.CreateObject("Spark");
            spark.transform().SetPosition({0, 2.5f, 1});
            auto& fx = spark.AddComponent<gh::ParticleEffect>();
            fx.speed = 0;
            fx.duration = 0.1f;
            fx.particleLife = 1;
            fx.color = {0.2f, 0.6f, 1, 1};
            gh::Object& hud = s.CreateObject("Hud");
            hud.AddComponent<gh::Canvas>(0);
            gh::Object& panel = Widget(hud, "Panel", {40, 40}, {400, 120});
            panel.AddComponent<gh::Image>(Color{0.2f, 0.7f, 0.3f, 0.8f}).rounded = true;
            gh::Object& label = Widget(panel, "Label", {0, 0}, {400, 120});
            label.AddComponent<gh::Text>("Health", 48);
            gh::Object& menu = s.CreateObject("Menu");
            menu.AddComponent<gh::Canvas>(10);
            // Two layers of 640 meet in the middle and cover the same pixels as the single one.
            // Neither fills the screen, so neither can be worked into the colours beneath.
            if (split) {
                Widget(menu, "Left", {0, 0}, {640, 720}).AddComponent<gh::Image>(kDim);
                Widget(menu, "Right", {640, 0}, {640, 720}).AddComponent<gh::Image>(kDim);
            } else {
                gh::Object& dim = menu.AddChild("Dim");
                dim.AddComponent<gh::UIRect>(gh::UILayout::Stretch());
                dim.AddComponent<gh::Image>(kDim);
            }
            Widget(menu, "Title", {300, 400}, {680, 160}).AddComponent<gh::Text>("Paused", 80);
        };
    };
    // A reference to figures that change with each capture, which is why the layered count is
    // copied into a variable before the second stage is drawn.
    const auto& drawn = OffscreenGpu::Get().renderer().lastFrame();
    Stage layered(build(true), 2);
    const Frame expected = layered.Capture();
    EXPECT_FALSE(drawn.worldVeiled);
    const std::size_t layeredItems = drawn.uiItemsDrawn;
    // Run for the same two frames as the layered stage, so that the sparks are equally old in both
    // pictures.
    Stage veiled(build(false), 2);
    const Frame frame = veiled.Capture();
    EXPECT_TRUE(drawn.worldVeiled);
    EXPECT_EQ(drawn.uiItemsDrawn, layeredItems - 2) << "the dim is not drawn as a layer";
    int worst = 0, differing = 0;
    for (int y = 0; y < kViewH; ++y)
        for (int x = 0; x < kViewW; ++x) {
            const Rgba a = frame.At(x, y), b = expected.At(x, y);
            // The largest difference in one channel, so errors in opposite directions cannot
            // cancel out as they could in a sum.
            const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            worst = std::max(worst, d);
            differing += d > 2;
        }
    // Only the black drop shadows beneath the dim may come out a few levels darker.
    EXPECT_LE(worst, 8);
    // Fewer than 576 pixels may differ by more than 2 levels, and by the check above none by more
    // than 8.
    EXPECT_LT(differing, kViewW * kViewH / 100);
    EXPECT_GT(frame.Count({0, 0, kViewW, kViewH}, [](Rgba p) { return p.r > p.b + 40; }), 100)
        << "the glow and the box still show through the dim";
}

TEST_F(SceneRendering, AFrameLikeTheLastOneIsNotDrawnAgainAndAnyChangeIsDrawn) {
    gh::Object* box = nullptr;
    gh::Text* title = nullptr;
    gh::Object* camera = nullptr;
    Stage stage([&](gh::Scene& s) {
        LitWorld(s);
        camera = &s.FindObjectOfType<gh::Camera>()->object();
        box = &Solid(s, "Box", gh::MeshShape::Box, {0, 1, 0}, {2, 2, 2});
        gh::Object& menu = s.CreateObject("Menu");
        menu.AddComponent<gh::Canvas>(0);
        title = &Widget(menu, "Title", {0, 0}, {600, 120}).AddComponent<gh::Text>("Menu", 60);
    });
    gh::SceneRenderer& renderer = OffscreenGpu::Get().renderer();
    // Binds the window's framebuffer before each drawing, since a Capture in between leaves the
    // drawing aimed elsewhere, and returns whether the frame had to be drawn.
    auto draw = [&] {
        gh::BindWindowFramebuffer();
        return OffscreenGpu::Get().picture().Draw(renderer, stage.scene(), &stage.engine().adverts(), kViewW,
                                                  kViewH);
    };
    // Forgets the frame that an earlier test left on show, so the first draw is certain to happen.
    renderer.RedrawNext();
    ASSERT_TRUE(draw());
    EXPECT_FALSE(draw()) << "the same frame again";
    EXPECT_TRUE(renderer.lastFrame().unchanged);
    EXPECT_TRUE(renderer.lastFrame().worldDrawn) << "the figures are those of the frame on show";
    // Game time passes while nothing that shows changes: time alone must not cause a drawing.
    stage.Run(3);
    EXPECT_FALSE(draw()) << "a still scene";
    // A screenshot is drawn in full, and the window's frame on show is still known after it.
    EXPECT_GT(stage.Capture().Count({0, 0, kViewW, kViewH}, Reddish), 100);
    EXPECT_FALSE(draw()) << "after a capture";

    struct Change {
        const char* what;
        std::function<void()> make;
    } changes[] = {
        {"a moved mesh",
         [&] {
             // A hundredth of a unit is well under a pixel here. The comparison must go by what is
             // to be drawn, not by whether the pixels would differ visibly.
             box->transform().SetPosition({0.01f, 1, 0});
         }},
        {"a turned camera", [&] { camera->transform().SetRotation(gh::Quat::FromEuler(0, 0.5f, 0)); }},
        {"a label's text", [&] { title->SetText("Paused"); }},
        {"a label's colour",
         [&] {
             title->color = {1, 1, 0, 1};
         }},
        {"a lower render scale", [&] { renderer.SetRenderScale(0.5f); }},
        {"a mesh moved in the lower-resolution world",
         [&] {
             box->transform().SetPosition({0, 1, 0});
         }},
        {"a lost picture", [&] { renderer.RedrawNext(); }},
    };
    // The changes add up, and their order counts: the box goes back to its place after the scale
    // was lowered. Drawing twice after each shows that a change is drawn once and then taken as
    // the new frame on show.
    for (const Change& c : changes) {
        c.make();
        EXPECT_TRUE(draw()) << c.what;
        EXPECT_FALSE(renderer.lastFrame().unchanged) << c.what;
        EXPECT_FALSE(draw()) << c.what << ", then still";
    }
    // The renderer is shared with other tests, so the full scale is put back.
    renderer.SetRenderScale(1);
}

TEST_F(SceneRendering, BarsAndFillImagesShowTheirShareFromTheirOrigin) {
    UiStage ui([](gh::Object& canvas) {
        gh::Object& left = Widget(canvas, "LeftBar", {40, 40}, {800, 80});
        left.AddComponent<gh::Image>(Color{0.05f, 0.05f, 0.05f, 1});
        left.AddComponent<gh::Bar>(0.25f, kRed, gh::FillOrigin::Left);
        gh::Object& right = Widget(canvas, "RightBar", {40, 200}, {800, 80});
        right.AddComponent<gh::Bar>(0.5f, kRed, gh::FillOrigin::Right);
        Widget(canvas, "Loading", {40, 360}, {800, 80})
            .AddComponent<gh::FillImage>(kRed, 0.75f, gh::FillOrigin::Left);
    });
    // Rows through the middle of each widget, in 640x360 pixels (half the reference).
    auto share = [&](const Frame& f, float y) { return f.Count({20, y, 400, 1}, Reddish) / 400.0; };
    auto firstRed = [&](const Frame& f, float y) {
        for (int x = 20; x < 420; ++x)
            if (Reddish(f.At(x, static_cast<int>(y)))) return x;
        return -1;
    };
    Frame frame = ui.Capture();
    EXPECT_NEAR(share(frame, 40), 0.25, 0.03) << "a quarter of the bar";
    EXPECT_LT(firstRed(frame, 40), 25) << "from its left end";
    EXPECT_NEAR(share(frame, 120), 0.5, 0.03);
    // The bar ends at 420 and half of it is 200 pixels, so filling from the right starts at 220.
    EXPECT_NEAR(firstRed(frame, 120), 220, 3) << "a right-origin bar fills from the right";
    EXPECT_NEAR(share(frame, 200), 0.75, 0.03);

    // The new values are captured without running a frame, so the drawing has to read them at
    // once.
    ui.Find<gh::Bar>("LeftBar").SetSize(0.8f);
    ui.Find<gh::FillImage>("Loading").SetFillAmount(0.1f);
    frame = ui.Capture();
    EXPECT_NEAR(share(frame, 40), 0.8, 0.03) << "the bar follows its size";
    EXPECT_NEAR(share(frame, 200), 0.1, 0.03) << "the fill follows its amount";
}

TEST_F(SceneRendering, APictureIsDrawnOverItsRectangleTintedAndMadeOnlyWhenFirstShown) {
    // Left half opaque white, right half see-through.
    int drawn = 0;
    auto picture = std::make_shared<const gh::Picture>([&drawn] {
        ++drawn;
        gh::RgbaImage image{4, 2, {}};
        for (int i = 0; i < 8; ++i) {
            // Rows are four wide, so i % 4 is the column: pixels 0, 1, 4 and 5 are opaque. The
            // colour is white throughout, which leaves the tint to decide what is seen.
            const std::uint8_t a = i % 4 < 2 ? 255 : 0;
            image.rgba.insert(image.rgba.end(), {255, 255, 255, a});
        }
        return image;
    });
    UiStage ui([&](gh::Object& canvas) {
        auto& image = Widget(canvas, "Emblem", {100, 100}, {800, 400}).AddComponent<gh::Image>(kRed);
        image.picture = picture;
    });
    // Building the scene and running a frame must not call the maker of the picture; the first
    // drawing does.
    EXPECT_EQ(drawn, 0) << "nothing has shown it yet";
    Frame frame = ui.Capture();
    // The picture lies from 50 to 450 across and changes at 250, so this area ends at the change.
    // At least 32,490 of its 36,100 pixels must be red, which leaves room for blending there.
    EXPECT_GT(frame.Count({60, 60, 190, 190}, Reddish), 190 * 190 * 0.9) << "its opaque half, tinted";
    EXPECT_EQ(frame.Count({260, 60, 190, 190}, Reddish), 0) << "its see-through half shows the backdrop";
    EXPECT_EQ(frame.Count({0, 0, 640, 45}, Reddish), 0) << "nothing outside its rectangle";
    ui.Capture();
    EXPECT_EQ(drawn, 1) << "its pixels are made once";
}

TEST_F(SceneRendering, TextIsDrawnInsideItsRectangleAndWrapsToIt) {
    UiStage ui([](gh::Object& canvas) {
        Widget(canvas, "Title", {40, 40}, {600, 100}).AddComponent<gh::Text>("ROUND ONE", 60);
        Widget(canvas, "Body", {40, 300}, {300, 300})
            .AddComponent<gh::Text>("Win two bouts to clear an arena and move on", 28, Color{1, 1, 1, 1},
                                    gh::TextAlign::Left);
    });
    Frame frame = ui.Capture();
    auto lit = [](Rgba p) { return p.Brightness() > 500; };
    EXPECT_GT(frame.Count({20, 20, 300, 50}, lit), 300) << "the title";
    // The title's rectangle starts at 20 and ends at 320 across, so these two checks leave two
    // pixels for soft edges.
    EXPECT_EQ(frame.Count({0, 0, 640, 18}, lit), 0) << "nothing above its rectangle";
    EXPECT_EQ(frame.Count({322, 0, 318, 120}, lit), 0) << "nothing right of it";
    // The body wraps into several lines inside its 150-pixel column.
    int lines = 0;
    bool inLine = false;
    for (int y = 150; y < 300; ++y) {
        const bool inked = frame.Count({20, static_cast<float>(y), 150, 1}, lit) > 0;
        // Counts a line where an inked row follows a blank one, so a run of inked rows adds one:
        // blank, ink, ink, blank, ink gives two.
        lines += inked && !inLine ? 1 : 0;
        inLine = inked;
    }
    EXPECT_GE(lines, 3) << "one sentence, several lines";
    EXPECT_EQ(frame.Count({172, 150, 468, 150}, lit), 0) << "no line runs out of its column";
}

TEST_F(SceneRendering, ButtonsShowHoverPressedAndDisabledLooksOnTheirLabelsToo) {
    UiStage ui([](gh::Object& canvas) {
        gh::Object& box = Widget(canvas, "Go", {400, 200}, {400, 200});
        box.AddComponent<gh::Image>(Color{0.5f, 0.5f, 0.5f, 1});
        box.AddComponent<gh::Button>();
        gh::Object& label = box.AddChild("Label");
        label.AddComponent<gh::UIRect>(gh::UILayout::Stretch());
        label.AddComponent<gh::Text>("GO", 60, Color{1, 1, 0, 1});
    });
    auto& system = ui.stage.scene().System<gh::UISystem>();
    const Rect button{205, 105, 190, 90}; // inside the button, in 640x360 pixels
    // Each call captures again, so the value depends on the state the button has been brought to
    // at that point. The order of the steps below matters.
    auto mean = [&]() { return ui.Capture().MeanBrightness(button); };
    auto labelYellow = [&]() {
        return ui.Capture().Count(button, [](Rgba p) { return p.r > 200 && p.g > 200 && p.b < 80; });
    };
    const double normal = mean();
    const int labelNormal = labelYellow();
    // The middle of the button in screen pixels, which works because UiStage has told the UI
    // system its screen size.
    system.PointerMove(gh::kMousePointer, 300, 150);
    const double hover = mean();
    system.PointerDown(gh::kMousePointer, 300, 150);
    const double pressed = mean();
    // Lets go of the press before the button is disabled, so that the disabled look is measured
    // without a finger still down.
    system.PointerCancel(gh::kMousePointer);
    ui.Find<gh::Button>("Go").SetInteractable(false);
    const double disabled = mean();
    const int labelDisabled = labelYellow();
    EXPECT_GT(hover, normal + 20);
    EXPECT_LT(pressed, normal - 20);
    EXPECT_LT(disabled, normal - 40) << "greyed and faded";
    EXPECT_GT(labelNormal, 100);
    // Greying takes the label out of the yellow that is counted, so few of its pixels may remain.
    EXPECT_LT(labelDisabled, labelNormal / 4) << "the label greys with its button";
}

TEST_F(SceneRendering, HeldTouchButtonsLookPressedAndTheKnobFollowsTheStick) {
    UiStage ui([](gh::Object& canvas) {
        gh::Object& pad = Widget(canvas, "Slash", {100, 100}, {200, 200});
        pad.AddComponent<gh::Image>(Color{0.8f, 0.8f, 0.8f, 1});
        pad.AddComponent<gh::TouchButton>("Slash");
        gh::Object& stick = Widget(canvas, "Stick", {600, 100}, {400, 400});
        stick.AddComponent<gh::Image>(Color{0.2f, 0.2f, 0.2f, 1});
        // The radius is in reference pixels, so it is 50 in the captured frame.
        stick.AddComponent<gh::TouchStick>().radius = 100;
        gh::Object& knob = stick.AddChild("Knob");
        knob.AddComponent<gh::UIRect>(gh::UILayout::Anchored({0.5f, 0.5f}, {0, 0}, {100, 100}));
        knob.AddComponent<gh::Image>(kRed);
    });
    const Rect pad{80, 80, 40, 40};
    // The mean x of the red pixels, which is the middle of the knob since nothing else here is
    // red. Gives 0 when there are none, far from both expected places.
    auto knobX = [&]() {
        Frame f = ui.Capture();
        double sum = 0;
        int n = 0;
        for (int y = 100; y < 300; ++y)
            for (int x = 300; x < 520; ++x)
                if (Reddish(f.At(x, y))) sum += x, ++n;
        return n ? sum / n : 0;
    };
    const double up = ui.Capture().MeanBrightness(pad);
    const double centre = knobX();
    // The state is set on the components directly, with no pointer events, so this checks the
    // drawing apart from the touch handling.
    ui.Find<gh::TouchButton>("Slash").held = true;
    ui.Find<gh::TouchStick>("Stick").deflection = {1, 0};
    EXPECT_LT(ui.Capture().MeanBrightness(pad), up - 40) << "held down";
    EXPECT_NEAR(centre, 400, 3) << "the knob rests at the stick's centre";
    // A full deflection moves the knob by 0.6 of the radius: 100 * 0.5 * 0.6 = 30 pixels, from 400
    // to 430.
    EXPECT_NEAR(knobX(), 400 + 100 * 0.5 * 0.6, 4) << "and moves toward the finger";
}

TEST_F(SceneRendering, ACoveringAdvertHidesTheGameAndOffersItsControls) {
    Stage stage(
        [](gh::Scene& s) {
            gh::Object& canvas = s.CreateObject("Canvas");
            canvas.AddComponent<gh::Canvas>();
            // The red image fills the whole reference screen, so red anywhere means that the game
            // shows through.
            Widget(canvas, "All", {0, 0}, {1280, 720}).AddComponent<gh::Image>(kRed);
        },
        1, false);
    auto& ads = stage.engine().adverts();
    ads.autoNetwork().showSplash(std::nullopt);
    // Fatal, because without a covering advert the checks below would be looking at the game.
    ASSERT_TRUE(ads.covering());
    Frame covered = stage.Capture(640, 360);
    // Laid out for the same size as the capture, so its rectangles can be used as pixel areas in
    // the frame.
    const gh::AdvertOverlayLayout layout = gh::LayOutAdvertOverlay(640, 360);
    EXPECT_EQ(covered.Count({0, 0, 640, 360}, Reddish), 0) << "the game is hidden";
    EXPECT_GT(covered.Count(layout.close, [](Rgba p) { return p.Brightness() > 600; }), 20)
        << "a close label";
    // Gold must fill over half of the button's area; the rest is left for its label and edges.
    EXPECT_GT(covered.Count(layout.action, [](Rgba p) { return p.r > 200 && p.g > 150 && p.b < 140; }),
              layout.action.w * layout.action.h / 2)
        << "a golden action button";
    ads.CloseOverlay();
    EXPECT_TRUE(Reddish(stage.Capture(640, 360).At(320, 180))) << "gone once closed";
}

} // namespace
