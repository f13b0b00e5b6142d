// Each fighter as the player sees it on the character selection and in its first bout, held against
// the pictures kept beside this file within a tolerance (the same renderer on another machine may
// round a few pixels differently).
//
// GH_UPDATE_PICTURES=1 writes the kept pictures anew from what is drawn now. GH_FIGURE_PICTURES=DIR
// writes the fighters at 1280x720 and 1600x720 into DIR, with the sculpted figures and with the first
// figures of primitives, for looking at them side by side.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/Fighters.h"
#include "common/GameNames.h"
#include "content/FighterRig.h"
#include "platform/image/Png.h"
#include "tests/support/GameHarness.h"
#include "tests/support/KeptPictures.h"
#include "tests/support/OffscreenGpu.h"

namespace {

constexpr int kWidth = 320, kHeight = 180;
// No advert covers the screens pictured.
const std::string kNoAdverts = "none-ready";
const std::string kPictures = std::string(GH_TEST_SOURCE_DIR) + "/frontend/png/";

// The selection with fighter `i` on show.
void ShowInSelection(GameHarness& game, int i) {
    game.Start(SceneNames::CharacterSelection);
    game.Frames(5);
    // The first is on show from the start, its button already spent.
    if (i > 0) {
        ASSERT_TRUE(game.Press(ObjectNames::Entry(ObjectNames::btns, i)));
    }
    game.Frames(30);
}

// Fighter `i`'s first bout, the fighters face to face once the fight is on.
void IntoTheBout(GameHarness& game) {
    game.Start(SceneNames::Battle);
    game.Frames(5);
    ASSERT_TRUE(game.Press(ObjectNames::Path({ObjectNames::instructionPannel, ObjectNames::StartOk})));
    game.Frames(175);
}

// Where the fighters stand: the middle of the frame, clear of the titles, the HUD and the buttons,
// which are not what is held here.
constexpr gh::Rect kFighters{0.25f, 0.22f, 0.5f, 0.56f};

void HoldFighterAgainstKept(const gh::RgbaImage& got, const std::string& name) {
    HoldAgainstKept(got, kPictures + name + ".png", kFighters);
}

class FighterPictures : public testing::Test {
  protected:
    void SetUp() override { GH_REQUIRE_GPU(); }
};

TEST_F(FighterPictures, EachFighterLooksAsKeptInTheSelectionAndInBattle) {
    for (int i = 0; i < static_cast<int>(kFighterLooks.size()); ++i) {
        const std::string name(kFighterLooks[static_cast<std::size_t>(i)].name);
        {
            GameHarness game(0, kNoAdverts);
            ShowInSelection(game, i);
            HoldFighterAgainstKept(DrawGame(game, kWidth, kHeight), "selection_" + name);
        }
        {
            GameHarness game(i, kNoAdverts);
            IntoTheBout(game);
            HoldFighterAgainstKept(DrawGame(game, kWidth, kHeight), "battle_" + name);
        }
    }
}

// A tool more than a test: runs only when asked to write the pictures for review.
TEST_F(FighterPictures, WritesTheFightersForReviewWhenAsked) {
    const char* dir = std::getenv("GH_FIGURE_PICTURES");
    if (!dir) GTEST_SKIP() << "GH_FIGURE_PICTURES names no folder";
    for (FigureKind kind : {FigureKind::Primitives, FigureKind::Sculpted}) {
        SetFigureKind(kind);
        const std::string made = kind == FigureKind::Sculpted ? "after" : "before";
        for (int i = 0; i < static_cast<int>(kFighterLooks.size()); ++i) {
            const std::string name(kFighterLooks[static_cast<std::size_t>(i)].name);
            for (auto [w, h] : {std::pair{1280, 720}, std::pair{1600, 720}}) {
                const std::string size = std::to_string(w) + "x" + std::to_string(h);
                // DIR/MADE_SCREEN_NAME_WxH.png
                auto file = [&](std::string_view screen) {
                    return std::string(dir)
                        .append("/")
                        .append(made)
                        .append(screen)
                        .append(name)
                        .append("_")
                        .append(size)
                        .append(".png");
                };
                GameHarness selection(0, kNoAdverts);
                ShowInSelection(selection, i);
                const gh::RgbaImage a = DrawGame(selection, w, h);
                EXPECT_TRUE(gh::WritePng(file("_selection_"), a.width, a.height, a.rgba));
                GameHarness bout(i, kNoAdverts);
                IntoTheBout(bout);
                const gh::RgbaImage b = DrawGame(bout, w, h);
                EXPECT_TRUE(gh::WritePng(file("_battle_"), b.width, b.height, b.rgba));
            }
        }
    }
    SetFigureKind(FigureKind::Sculpted);
}

} // namespace
