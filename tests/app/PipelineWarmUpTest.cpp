// The renderer's warm-up meets every pipeline state a whole run draws with: after it, no frame of
// any screen — logo, menus, dialogs, selection, loading, each arena with its panels — draws
// with a state the warm-up did not (each such first draw costs a shader compile in the driver, in a
// frame the player sees).
#include <gtest/gtest.h>

#include <string>

#include "app/Autoplayer.h"
#include "common/GameNames.h"
#include "platform/core/Scene.h"
#include "platform/render/GfxDevice.h"
#include "platform/render/PipelineStates.h"
#include "platform/render/PipelineWarmUp.h"
#include "tests/support/GameHarness.h"
#include "tests/support/OffscreenGpu.h"

namespace {

std::string StatesFrom(std::size_t first) {
    std::string s;
    for (std::size_t i = first; i < gh::PipelineStates::drawn(); ++i)
        s += "\n  " + gh::PipelineStates::Describe(i);
    return s;
}

TEST(PipelineWarmUp, LeavesNoStateForAWholeRunToMeetFirst) {
    GH_REQUIRE_GPU();
    OffscreenGpu& gpu = OffscreenGpu::Get();
    // Drawn as the window's start-up draws it, into a target of the kind the frames are drawn into.
    gh::Framebuffer target;
    ASSERT_TRUE(target.Create(160, 90));
    target.Bind();
    const std::size_t before = gh::PipelineStates::drawn();
    gh::PipelineWarmUp().Run(gpu.renderer(), 160, 90);
    gh::BindWindowFramebuffer();
    const std::size_t warmed = gh::PipelineStates::drawn();
    EXPECT_GT(warmed, before);

    // A whole run, a frame drawn every few frames and on each new screen, at full and at a lower
    // render scale.
    GameHarness game(0, "all-ready");
    game.Start(SceneNames::MainMenu);
    Autoplayer player(game.engine(), {.seed = 1, .character = 0});
    std::string lastScene;
    int frame = 0, drawn = 0;
    const bool finished = game.RunUntil(
        [&] {
            const std::string scene = game.scene().name();
            if (scene != lastScene || ++frame % 15 == 0) {
                gpu.Capture(game.engine(), 320, 180, drawn++ % 2 ? 0.5f : 1.0f);
                lastScene = scene;
            }
            player.BeforeFrame();
            return player.outcome() != Autoplayer::Outcome::Playing;
        },
        60000);
    EXPECT_TRUE(finished);
    EXPECT_EQ(player.outcome(), Autoplayer::Outcome::Finished);
    EXPECT_GT(drawn, 100);
    EXPECT_EQ(gh::PipelineStates::drawn(), warmed) << "first drawn after the warm-up:" << StatesFrom(warmed);
}

} // namespace
