// What dresses an arena: skylines that run the whole way across within their height, the same for
// the same seed, and nothing that dresses an arena anything the fighters could touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/Stages.h"
#include "content/ArenaScenery.h"
#include "content/FightStage.h"
#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"

namespace {

// Checks the scenery in two ways: skyline outlines are computed directly and compared point by
// point, and every arena is built into one scene and its `Scenery` branch searched for colliders.
// The outline checks need no engine, the arena checks a started one.
TEST(ArenaScenery, EachSkylineRunsTheWholeWayWithinItsHeightAndComesOutTheSameForItsSeed) {
    constexpr float kLeft = -200, kRight = 200, kTallest = 20;
    for (Skyline skyline :
         {Skyline::Peaks, Skyline::Hills, Skyline::Forest, Skyline::Battlements, Skyline::Ruins}) {
        const auto outline = SkylineOutline(skyline, kTallest, kLeft, kRight, 3);
        const std::string what = "skyline " + std::to_string(static_cast<int>(skyline));
        ASSERT_GE(outline.size(), 8u) << what;
        EXPECT_EQ(outline.front().x, kLeft) << what;
        EXPECT_EQ(outline.back().x, kRight) << what;
        float tallest = 0;
        for (std::size_t i = 0; i < outline.size(); ++i) {
            EXPECT_TRUE(outline[i].y >= 0 && outline[i].y <= kTallest) << what << ", point " << i;
            if (i > 0) {
                // Equal x is allowed, so an outline may rise or drop straight up but never double
                // back.
                EXPECT_GE(outline[i].x, outline[i - 1].x) << what << ", point " << i;
            }
            tallest = std::max(tallest, outline[i].y);
        }
        // With a height of 20 some point must pass 10, or a flat line at zero would satisfy the
        // range check above.
        EXPECT_GT(tallest, kTallest * 0.5f) << what << " rises against the sky";
        const auto again = SkylineOutline(skyline, kTallest, kLeft, kRight, 3);
        const auto other = SkylineOutline(skyline, kTallest, kLeft, kRight, 4);
        // Stops the test on a mismatch, since the loop below indexes both outlines by the same
        // `i`.
        ASSERT_EQ(again.size(), outline.size()) << what;
        for (std::size_t i = 0; i < outline.size(); ++i)
            EXPECT_TRUE(again[i].x == outline[i].x && again[i].y == outline[i].y) << what << ", point " << i;
        // A different point count already proves a difference; the loop runs only when the counts
        // match, which keeps `other[i]` in range.
        bool differs = other.size() != outline.size();
        for (std::size_t i = 0; !differs && i < outline.size(); ++i)
            differs = other[i].y != outline[i].y;
        EXPECT_TRUE(differs) << what << " from another seed";
    }
}

TEST(ArenaScenery, NothingThatDressesAnArenaCollides) {
    gh::Engine engine(gh::EngineConfig{true, 1, {}});
    engine.scenes().Register("Arenas", [](gh::Scene& scene) {
        for (int stage = 0; stage < kStageCount; ++stage)
            BuildArena(scene, stage);
    });
    ASSERT_TRUE(engine.scenes().StartWith("Arenas"));
    for (int stage = 0; stage < kStageCount; ++stage) {
        const std::string arena = "Stages[" + std::to_string(stage) + "]";
        const auto scenery = engine.scene()->FindByPathSuffix(arena + "/Scenery");
        ASSERT_EQ(scenery.size(), 1u) << arena;
        // More than ten children are required so that the collider search below cannot pass on an
        // empty branch.
        EXPECT_GT(scenery.front()->ChildCount(), 10u) << arena << " is dressed";
        // The search covers the `Scenery` branch only, so colliders elsewhere in the arena do not
        // fail it.
        EXPECT_EQ(scenery.front()->GetComponentInChildren<gh::Collider>(), nullptr) << arena;
    }
}

} // namespace
