/*
 * Checks that Hold(0.1f) freezes the pose shown for a grandchild of the component's object while
 * its real transform moves on, and that the hold ends on real time with the time scale at 0.
 */
#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/visuals/PoseHold.h"

namespace {

TEST(PoseHold, HoldsTheDescendantsPoseForTheEyeOnRealTimeAndLetsTheTransformsMoveOn) {
    gh::Engine engine;
    gh::PoseHold* hold = nullptr;
    gh::Object* arm = nullptr;
    engine.scenes().Register("S", [&](gh::Scene& s) {
        gh::Object& figure = s.CreateObject("figure");
        hold = &figure.AddComponent<gh::PoseHold>();
        arm = &figure.AddChild("Arm").AddChild("Hand");
    });
    engine.scenes().StartWith("S");
    engine.RunFrame(1.0f / 60);
    arm->transform().SetLocalPosition({1, 2, 3});
    // No hold has begun, so there is no held pose.
    EXPECT_EQ(hold->HeldPoseOf(*arm), nullptr);

    engine.time().SetTimeScale(0); // a frozen game does not stretch a hold: it runs on real time
    hold->Hold(0.1f);
    arm->transform().SetLocalPosition({5, 5, 5});
    ASSERT_NE(hold->HeldPoseOf(*arm), nullptr);
    EXPECT_EQ(hold->HeldPoseOf(*arm)->position, (gh::Vec3{1, 2, 3}));
    EXPECT_EQ(arm->transform().localPosition(), (gh::Vec3{5, 5, 5})); // the real pose moved on
    // Four frames come to 0.067 s, short of the 0.1 s hold; the next four reach 0.133 s and end
    // it.
    for (int i = 0; i < 4; ++i)
        engine.RunFrame(1.0f / 60);
    EXPECT_TRUE(hold->holding());
    for (int i = 0; i < 4; ++i)
        engine.RunFrame(1.0f / 60);
    EXPECT_FALSE(hold->holding());
    EXPECT_EQ(hold->HeldPoseOf(*arm), nullptr);
}

} // namespace
