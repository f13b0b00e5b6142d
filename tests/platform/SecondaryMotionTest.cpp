// Motion for the eye only: spring bones that trail a moving figure and settle back, the slow
// swing of a figure on show, a clip that a figure idles in, and a camera's slow move.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/animation/ClipLoop.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/engine/Engine.h"
#include "platform/visuals/Glide.h"
#include "platform/visuals/SpringBones.h"
#include "platform/visuals/Turntable.h"

namespace {

using gh::Quat;
using gh::Vec3;

// One fixed step drives the tests, so frame counts read as time: 60 frames are one second and the
// 180 frames of settling are three.
constexpr float kFrame = 1.0f / 60;

// How far, in degrees, `q` turns away from `rest`.
float DegreesApart(const Quat& q, const Quat& rest) {
    // For a unit quaternion the conjugate is the inverse, so `d` is the turn that leads from
    // `rest` to `q`, whatever `rest` is.
    const Quat d = rest.Conjugate() * q;
    // w is the cosine of half the angle: a turn of 90 degrees has w = 0.7071, whose arc cosine
    // 0.785 doubles to 1.571 radians. The absolute value is there because q and -q are the same
    // rotation, and the minimum because rounding can push w just above 1, where acos gives NaN.
    return 2 * std::acos(std::min(1.0f, std::abs(d.w))) / gh::kDegToRad;
}

// The scene callback captures `this` and fills the three pointers when the scene is built, so a
// Figure must stay where it was constructed.
struct Figure {
    gh::Engine engine;
    gh::Object* body = nullptr;
    gh::Object* tail = nullptr;
    gh::Object* other = nullptr;
    Figure() {
        engine.scenes().Register("S", [this](gh::Scene& s) {
            body = &s.CreateObject("body");
            tail = &body->AddChild("Tail");
            tail->transform().SetLocalPosition({0, 1, -0.3f});
            other = &body->AddChild("Arm");
            // Only the tail is handed to the springs; the arm is a plain sibling, there to show
            // that an unlisted bone is left alone.
            body->AddComponent<gh::SpringBones>().Add(*tail, 1.0f);
        });
        engine.scenes().StartWith("S");
        engine.RunFrame(kFrame);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame(kFrame);
    }
};

TEST(SpringBones, TrailAMovingBodySettleBackWhenItStopsAndTouchNothingElse) {
    Figure f;
    f.Frames(10);
    EXPECT_LT(DegreesApart(f.tail->transform().localRotation(), {}), 0.01f) << "at rest it hangs as it was";
    // The body runs forward: the tail trails behind, no further than its reach.
    std::vector<float> swing;
    // 0.08 a frame is 4.8 units a second, kept up for half a second along +z, which is forward
    // here.
    for (int i = 0; i < 30; ++i) {
        f.body->transform().SetPosition(f.body->transform().position() + Vec3{0, 0, 0.08f});
        f.Frames(1);
        swing.push_back(DegreesApart(f.tail->transform().localRotation(), {}));
    }
    EXPECT_GT(swing.back(), 3.0f);
    // The limit is checked on each frame and not just the last, since a spring can overshoot early
    // in the run. The extra 0.01 leaves room for rounding.
    for (float s : swing)
        EXPECT_LE(s, 35.01f);
    // Behind it: the tail's tip lies further back than its root.
    const Vec3 tip = f.tail->transform().TransformPoint({0, -1, 0});
    // The tail hangs along its own -y, so its tip is at (0, -1, 0) in its space. Having run
    // towards +z, the tip must have the smaller z; the angle alone would not tell trailing from
    // leading.
    EXPECT_LT(tip.z, f.tail->transform().position().z);
    f.Frames(180);
    EXPECT_LT(DegreesApart(f.tail->transform().localRotation(), {}), 0.5f) << "stopped, it settles back";
    // Compared exactly, because a bone nobody drives keeps the very rotation it was created with.
    EXPECT_EQ(f.other->transform().localRotation(), Quat{});

    // Frozen play holds it where it is.
    f.body->transform().SetPosition(f.body->transform().position() + Vec3{0, 0, 0.5f});
    // One frame after a sudden jump the tail is in mid-swing. Freezing a tail that had settled
    // would prove nothing, as it would stand still anyway.
    f.Frames(1);
    const Quat before = f.tail->transform().localRotation();
    f.engine.time().SetTimeScale(0);
    f.Frames(20);
    EXPECT_EQ(f.tail->transform().localRotation(), before);
}

// Two figures with engines of their own follow the same path, bobbing as well as running, and
// their 60 samples must match to the last bit. A swing that drew on the wall clock or on state
// shared between engines could not promise that.
TEST(SpringBones, TheSameMotionGivesTheSameSwingEveryTime) {
    auto run = [] {
        Figure f;
        std::vector<float> swing;
        for (int i = 0; i < 60; ++i) {
            f.body->transform().SetPosition(
                {0, std::sin(static_cast<float>(i) * 0.3f), static_cast<float>(i) * 0.05f});
            f.Frames(1);
            swing.push_back(f.tail->transform().localRotation().x);
        }
        return swing;
    };
    EXPECT_EQ(run(), run());
}

TEST(Turntable, SwingsEachWayOfWhereItFacedAndBackOnGameTime) {
    gh::Engine engine;
    gh::Object* model = nullptr;
    gh::Turntable* table = nullptr;
    engine.scenes().Register("S", [&](gh::Scene& s) {
        model = &s.CreateObject("model");
        // Starting from a half turn tells a swing about the model's own facing from a swing about
        // zero.
        model->transform().SetRotation(Quat::FromEuler(0, 180, 0));
        table = &model->AddComponent<gh::Turntable>();
        table->swingDegrees = 30;
        table->periodSeconds = 4;
    });
    engine.scenes().StartWith("S");
    const Quat rest = Quat::FromEuler(0, 180, 0);
    struct Case {
        float seconds; // since the start, in whole frames
        float degrees; // away from where it faced
    };
    // With a period of 4 seconds the quarter points are the far side, the middle, the other far
    // side and the middle again. DegreesApart has no sign, so both far sides read 30.
    const Case cases[] = {{1, 30}, {2, 0}, {3, 30}, {4, 0}};
    float at = 0;
    for (const Case& c : cases) {
        // Sixty float additions of 1/60 may end a hair below 1; without the slack the loop would
        // then run one frame too many.
        while (at < c.seconds - 1e-4f) {
            engine.RunFrame(kFrame);
            at += kFrame;
        }
        EXPECT_NEAR(DegreesApart(model->transform().localRotation(), rest), c.degrees, 1.5f) << c.seconds;
    }
    engine.time().SetTimeScale(0);
    const Quat held = model->transform().localRotation();
    for (int i = 0; i < 30; ++i)
        engine.RunFrame(kFrame);
    EXPECT_EQ(model->transform().localRotation(), held);
    engine.time().SetTimeScale(1);

    // Its swings done, it stands facing as it did; hidden and shown again, it swings again.
    auto run = [&](float seconds) {
        for (float t = 0; t < seconds; t += kFrame)
            engine.RunFrame(kFrame);
    };
    // The count and the period are read from the component, so this outlasts the swings whatever
    // the default count is. The 4 seconds already run only add to the margin.
    run(static_cast<float>(table->swings) * table->periodSeconds);
    EXPECT_NEAR(DegreesApart(model->transform().localRotation(), rest), 0, 0.01f);
    const Quat standing = model->transform().localRotation();
    run(2);
    EXPECT_EQ(model->transform().localRotation(), standing) << "still: nothing to draw again";
    // Hiding and showing starts the swings afresh, so one second after it is shown the model is at
    // its first far side again, as in the first case above.
    model->SetActive(false);
    run(1);
    model->SetActive(true);
    run(1);
    EXPECT_NEAR(DegreesApart(model->transform().localRotation(), rest), 30, 1.5f);
}

TEST(Glide, MovesEasedFromPlaceToPlaceLookingAtItsPointThenHoldsOnGameTime) {
    gh::Engine engine;
    gh::Object* lens = nullptr;
    engine.scenes().Register("S", [&](gh::Scene& s) {
        gh::Object& rig = s.CreateObject("rig");
        // A glide that wrote world positions would put the local y off by 100.
        rig.transform().SetPosition({0, -100, 0}); // the move is in its parent's space
        lens = &rig.AddChild("lens");
        auto& glide = lens->AddComponent<gh::Glide>();
        glide.from = {-4, 6, -10};
        glide.to = {4, 2, -6};
        glide.lookFrom = {0, 6, 0};
        glide.lookTo = {0, 0, 0};
        glide.seconds = 2;
    });
    engine.scenes().StartWith("S");
    // The eased share follows 3t² - 2t³: half a second of 2 is t = 0.25, giving 0.1875 - 0.03125 =
    // 0.15625, so x is -4 + 8 * 0.15625 = -2.75. The case at 3 seconds lies past the end and
    // checks that the last place is held.
    struct Case {
        float seconds;
        Vec3 at, lookingAt;
    };
    // Eased: a quarter of the way in time is 15.6% of the way in place; halfway is halfway.
    const Case cases[] = {
        {0, {-4, 6, -10}, {0, 6, 0}},
        {0.5f, {-4 + 8 * 0.15625f, 6 - 4 * 0.15625f, -10 + 4 * 0.15625f}, {0, 6 - 6 * 0.15625f, 0}},
        {1, {0, 4, -8}, {0, 3, 0}},
        {2, {4, 2, -6}, {0, 0, 0}},
        {3, {4, 2, -6}, {0, 0, 0}}};
    // The case at 0 is thus checked one frame in, at t = 1/120, where easing has moved x by only
    // about 0.002, well within the 0.02 allowed.
    engine.RunFrame(kFrame); // its first frame, which it already moves in
    float at = kFrame;
    for (const Case& c : cases) {
        while (at < c.seconds - 1e-4f) {
            engine.RunFrame(kFrame);
            at += kFrame;
        }
        const gh::Transform& t = lens->transform();
        const Vec3 local = t.localPosition();
        EXPECT_NEAR(local.x, c.at.x, 0.02f) << c.seconds;
        EXPECT_NEAR(local.y, c.at.y, 0.02f) << c.seconds;
        EXPECT_NEAR(local.z, c.at.z, 0.02f) << c.seconds;
        const Vec3 forward = t.localRotation().Rotate({0, 0, 1});
        // Both points are in the rig's space, and the rig is not rotated, so the local forward can
        // be compared with this direction directly.
        const Vec3 toPoint = gh::Normalized(c.lookingAt - local);
        EXPECT_GT(gh::Dot(forward, toPoint), 0.9999f) << c.seconds << ": it looks at its point";
        // The lens's right-hand axis has no height when there is no roll, however far the lens is
        // pitched.
        EXPECT_NEAR(t.localRotation().Rotate({1, 0, 0}).y, 0, 1e-4f) << c.seconds << ": level, never rolled";
        // The pause comes halfway, where the eased move is fastest. `at` is not advanced during
        // it, so the later cases still count game time only.
        if (c.seconds == 1) {
            // Behind a paused screen it stands still.
            engine.time().SetTimeScale(0);
            for (int i = 0; i < 30; ++i)
                engine.RunFrame(kFrame);
            EXPECT_EQ(lens->transform().localPosition(), local);
            engine.time().SetTimeScale(1);
        }
    }
}

TEST(ClipLoop, PosesTheBonesFromItsClipOverAndOverAndTracesNothing) {
    gh::Engine engine;
    gh::Object* arm = nullptr;
    gh::Object* hips = nullptr;
    auto clip = std::make_shared<gh::Clip>();
    clip->length = 2;
    // Key times are shares of the clip's length, so the key at 0.5 falls at one second of the two.
    // The values are offsets from the bone's rest: hips resting at 1.8 go down to 1.6.
    clip->tracks = {
        {"Arm", {{0, {}, {}}, {0.5f, {40, 0, 0}, {}}, {1, {}, {}}}, gh::Interpolation::Linear},
        {"Hips", {{0, {}, {}}, {0.5f, {}, {0, -0.2f, 0}}, {1, {}, {}}}, gh::Interpolation::Linear}};
    std::vector<std::string> kinds;
    engine.trace().AddListener([&](const gh::TraceEvent& e) { kinds.push_back(e.kind); });
    engine.scenes().Register("S", [&](gh::Scene& s) {
        gh::Object& figure = s.CreateObject("figure");
        hips = &figure.AddChild("Hips");
        hips->transform().SetLocalPosition({0, 1.8f, 0});
        // The arm hangs two levels below the hips, under a torso without a track, so bones have to
        // be found by name at depth.
        arm = &hips->AddChild("Torso").AddChild("Arm");
        arm->transform().SetLocalRotation(Quat::FromEuler(0, 0, 10));
        figure.AddComponent<gh::ClipLoop>().clip = clip;
    });
    engine.scenes().StartWith("S");
    // Starting the scene may trace events of its own; only what comes after this count is held
    // against the clip.
    const std::size_t eventsAtStart = kinds.size();
    const Quat armRest = Quat::FromEuler(0, 0, 10);
    struct Case {
        float seconds;
        float armDegrees, hipsY;
    };
    // Half a pass in, the keys' middle; a whole pass, at rest again; and round again.
    const Case cases[] = {{0.5f, 20, 1.7f}, {1, 40, 1.6f}, {2, 0, 1.8f}, {3, 40, 1.6f}};
    float at = 0;
    for (const Case& c : cases) {
        while (at < c.seconds - 1e-4f) {
            engine.RunFrame(kFrame);
            at += kFrame;
        }
        EXPECT_NEAR(DegreesApart(arm->transform().localRotation(), armRest), c.armDegrees, 0.8f) << c.seconds;
        EXPECT_NEAR(hips->transform().localPosition().y, c.hipsY, 0.01f) << c.seconds;
    }
    EXPECT_EQ(kinds.size(), eventsAtStart) << "it has no states to trace";
}

} // namespace
