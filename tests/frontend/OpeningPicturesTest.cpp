// The opening as the player sees it at a fresh launch: the logo's wordmark over the intro's shot,
// and the intro at two moments of its slow move, held against the pictures kept beside this file
// (see tests/support/KeptPictures.h). The chosen fighter on the selection's pedestal is held by
// FighterPictures.
//
// GH_OPENING_PICTURES=DIR writes the same moments at 1280x720 and 1600x720 into DIR, for review.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "common/GameNames.h"
#include "content/Wordmark.h"
#include "frontend/LogoPresetation.h"
#include "frontend/vidmngr.h"
#include "platform/image/Png.h"
#include "tests/support/GameHarness.h"
#include "tests/support/KeptPictures.h"
#include "tests/support/OffscreenGpu.h"

namespace {

const std::string kOpeningPictures = std::string(GH_TEST_SOURCE_DIR) + "/frontend/png/";
constexpr gh::Rect kWhole{0, 0, 1, 1};

struct Moment {
    const char* name;
    int frame;     // of a fresh launch's main menu, at 60 frames a second
    gh::Rect held; // shares of the width and height
};
// The wordmark and the studio's line over the first second of the shot; the shot wide and high
// with the bar filling; the shot near its end, down at the fighters, the bar gone.
constexpr Moment kMoments[] = {{"opening_logo", 30, {0.15f, 0, 0.7f, 0.45f}},
                               {"opening_intro_early", 90, kWhole},
                               {"opening_intro_late", 330, kWhole}};

// A fresh launch's main menu played through the moments, each drawn at `width` x `height` and
// handed to `look`.
void PlayTheOpening(int width, int height,
                    const std::function<void(const Moment&, const gh::RgbaImage&)>& look) {
    // A fresh launch: the logo and the intro run.
    LogoPresetation::firstLaunch = true;
    vidmngr::vid = false;
    GameHarness game(0, "none-ready");
    game.Start(SceneNames::MainMenu);
    int at = 0;
    for (const Moment& m : kMoments) {
        game.Frames(m.frame - at);
        at = m.frame;
        look(m, DrawGame(game, width, height));
    }
}

class OpeningPictures : public testing::Test {
  protected:
    void SetUp() override { GH_REQUIRE_GPU(); }
};

TEST_F(OpeningPictures, TheLogoAndTheIntroLookAsKept) {
    PlayTheOpening(320, 180, [](const Moment& m, const gh::RgbaImage& image) {
        HoldAgainstKept(image, kOpeningPictures + m.name + ".png", m.held);
    });
}

TEST(Wordmark, IsDrawnAsKeptAndSharedOnceMade) {
    HoldAgainstKept(DrawWordmark(520, 180), kOpeningPictures + "wordmark.png", kWhole);
    EXPECT_EQ(WordmarkPicture(), WordmarkPicture());
    const gh::RgbaImage& shown = WordmarkPicture()->pixels();
    EXPECT_EQ(shown.width, kWordmarkWidth);
    EXPECT_EQ(shown.height, kWordmarkHeight);
    // See-through round the drawing, so that it lies over any screen.
    for (std::size_t corner :
         {std::size_t{0}, shown.rgba.size() / kWordmarkHeight - 4, shown.rgba.size() - 4})
        EXPECT_EQ(shown.rgba[corner + 3], 0) << corner;
}

// A tool more than a test: runs only when asked to write the pictures for review.
TEST_F(OpeningPictures, WritesTheOpeningForReviewWhenAsked) {
    const char* dir = std::getenv("GH_OPENING_PICTURES");
    if (!dir) GTEST_SKIP() << "GH_OPENING_PICTURES names no folder";
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1600, 720}}) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        PlayTheOpening(w, h, [&](const Moment& m, const gh::RgbaImage& image) {
            const std::string file = std::string(dir) + "/" + m.name + "_" + size + ".png";
            EXPECT_TRUE(gh::WritePng(file, image.width, image.height, image.rgba));
        });
        GameHarness selection(0, "none-ready");
        selection.Start(SceneNames::CharacterSelection);
        selection.Frames(35);
        const gh::RgbaImage image = DrawGame(selection, w, h);
        EXPECT_TRUE(gh::WritePng(std::string(dir) + "/selection_pedestal_" + size + ".png", image.width,
                                 image.height, image.rgba));
    }
}

} // namespace
