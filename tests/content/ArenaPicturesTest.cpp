// Each arena as the fight shows it, held against the pictures kept beside this file: in the middle
// of the fighting line and at its end, the world alone (no fighters, no HUD, no controls), so that
// a missing backdrop, ground or prop shows and the fighters' own looks do not. And none of what
// dresses an arena stands between the camera and a fighter, wherever the fight takes the camera.
//
// GH_UPDATE_PICTURES=1 writes the kept pictures anew. GH_ARENA_PICTURES=DIR writes each arena with its
// fighters at 1280x720 and 1600x720 into DIR, for looking at them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "battle/BattleControler.h"
#include "combat/Fighter.h"
#include "common/GameNames.h"
#include "common/Stages.h"
#include "platform/core/Scene.h"
#include "platform/image/Png.h"
#include "tests/support/GameHarness.h"
#include "tests/support/KeptPictures.h"
#include "tests/support/OffscreenGpu.h"

namespace {

constexpr int kArenaWidth = 320, kArenaHeight = 180;
const std::string kArenaPictures = std::string(GH_TEST_SOURCE_DIR) + "/content/png/";
constexpr gh::Rect kWholeFrame{0, 0, 1, 1};

// Where along the fighting line the fighters are put: their X from the arena's middle.
struct Place {
    const char* name;
    float player, opponent;
};
constexpr Place kMiddle{"middle", -4.5f, 4.5f};
constexpr Place kLeftEnd{"left_end", -27, -22};
constexpr Place kRightEnd{"right_end", 22, 27};

// The fighter whose run opens on `stage`.
int OpensOn(int stage) {
    for (int c = 0; c < kStageCount; ++c)
        if (FirstStageOf(c) == stage) return c;
    return 0;
}

class Arena {
  public:
    explicit Arena(int stage) : stage_(stage), game_(OpensOn(stage), "none-ready") {
        game_.Start(SceneNames::Battle);
        game_.Frames(2);
        EXPECT_TRUE(game_.Press(ObjectNames::Path({ObjectNames::instructionPannel, ObjectNames::StartOk})));
        game_.Frames(150); // past the opening banner
    }

    BattleControler& bc() { return *game_.scene().FindObjectOfType<BattleControler>(); }

    // The fighters stood still at `place`, the camera come to frame them.
    void PutFighters(const Place& place) {
        const Stage& stage = kStages[static_cast<std::size_t>(stage_)];
        const float middle = stage.opponentReset.x - stage.startGap / 2;
        for (auto [fighter, x] :
             {std::pair{&*bc().Player1, place.player}, std::pair{&*bc().Player2, place.opponent}}) {
            fighter->pause = true;
            gh::Transform& t = fighter->transform();
            t.SetPosition({middle + x, t.position().y, t.position().z});
        }
        game_.Frames(30);
    }

    void ShowFighters(bool shown) {
        bc().palayer1Instance->SetActive(shown);
        bc().palayer2Instance->SetActive(shown);
    }
    void ShowScenery(bool shown) {
        if (!scenery_) {
            const auto found =
                game_.scene().FindByPathSuffix("Stages[" + std::to_string(stage_) + "]/Scenery");
            ASSERT_EQ(found.size(), 1u);
            scenery_ = found.front();
        }
        scenery_->SetActive(shown);
    }

    // The world alone, as the camera sees it now.
    gh::RgbaImage World(int width = kArenaWidth, int height = kArenaHeight) {
        OffscreenGpu& gpu = OffscreenGpu::Get();
        gpu.picture().Build(game_.scene(), nullptr, width, height, gpu.renderer().textMetrics());
        gh::RgbaImage image;
        const gh::Status s =
            gpu.renderer().Capture(gpu.picture().world, gh::UIDrawList{}, width, height, &image);
        EXPECT_TRUE(s) << s.reason();
        return image;
    }
    gh::RgbaImage Whole(int width, int height) {
        OffscreenGpu& gpu = OffscreenGpu::Get();
        gh::RgbaImage image;
        const gh::Status s = gpu.picture().Capture(gpu.renderer(), game_.scene(), &game_.engine().adverts(),
                                                   width, height, &image);
        EXPECT_TRUE(s) << s.reason();
        return image;
    }

  private:
    int stage_;
    GameHarness game_;
    gh::Object* scenery_ = nullptr;
};

// The pixels where `with` shows something `without` does not.
int PixelsShown(const gh::RgbaImage& with, const gh::RgbaImage& without) {
    int shown = 0;
    for (std::size_t p = 0; p + 3 < with.rgba.size(); p += 4) {
        int worst = 0;
        for (std::size_t c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(int{with.rgba[p + c]} - int{without.rgba[p + c]}));
        shown += worst > 12;
    }
    return shown;
}

class ArenaPictures : public testing::Test {
  protected:
    void SetUp() override { GH_REQUIRE_GPU(); }
};

TEST_F(ArenaPictures, EachArenaLooksAsKeptInTheMiddleAndAtTheEnd) {
    // A missing prop costs a few tenths of a percent of the frame; a missing layer far more.
    constexpr PictureTolerance kTolerance{1.0, 0.002};
    for (int stage = 0; stage < kStageCount; ++stage) {
        Arena arena(stage);
        for (const Place& place : {kMiddle, kLeftEnd}) {
            arena.ShowFighters(true);
            arena.PutFighters(place);
            arena.ShowFighters(false);
            HoldAgainstKept(arena.World(),
                            kArenaPictures + kStages[static_cast<std::size_t>(stage)].name + "_" +
                                place.name + ".png",
                            kWholeFrame, kTolerance);
        }
    }
}

TEST_F(ArenaPictures, NothingThatDressesAnArenaHidesAFighter) {
    for (int stage = 0; stage < kStageCount; ++stage) {
        Arena arena(stage);
        for (const Place& place : {kMiddle, kLeftEnd, kRightEnd}) {
            arena.ShowFighters(true);
            arena.PutFighters(place);
            int shown[2];
            for (bool scenery : {true, false}) {
                arena.ShowScenery(scenery);
                arena.ShowFighters(true);
                const gh::RgbaImage with = arena.World();
                arena.ShowFighters(false);
                shown[scenery] = PixelsShown(with, arena.World());
            }
            arena.ShowScenery(true);
            const std::string where =
                std::string(kStages[static_cast<std::size_t>(stage)].name) + ", " + place.name;
            EXPECT_GT(shown[false], 200) << where << ": the fighters are in the picture";
            // Seen against other things a fighter shows a few pixels fewer where its colours meet theirs
            // (dark legs before dark rock); a fighter behind a prop loses a limb or more.
            EXPECT_GT(shown[true], shown[false] * 9 / 10) << where;
        }
    }
}

// A tool more than a test: runs only when asked to write the pictures for review.
TEST_F(ArenaPictures, WritesTheArenasForReviewWhenAsked) {
    const char* dir = std::getenv("GH_ARENA_PICTURES");
    if (!dir) GTEST_SKIP() << "GH_ARENA_PICTURES names no folder";
    for (int stage = 0; stage < kStageCount; ++stage) {
        Arena arena(stage);
        for (const Place& place : {kMiddle, kLeftEnd, kRightEnd}) {
            arena.PutFighters(place);
            for (auto [w, h] : {std::pair{1280, 720}, std::pair{1600, 720}}) {
                const gh::RgbaImage image = arena.Whole(w, h);
                const std::string file = std::string(dir) + "/" +
                                         kStages[static_cast<std::size_t>(stage)].name + "_" + place.name +
                                         "_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
                EXPECT_TRUE(gh::WritePng(file, image.width, image.height, image.rgba)) << file;
            }
        }
    }
}

} // namespace
