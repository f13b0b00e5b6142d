// The word to the player that stored settings were reset: only after a damaged file was moved
// aside, on the main menu's first visit, naming the file kept; dismissed, and never again.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "common/GameNames.h"
#include "frontend/LogoPresetation.h"
#include "frontend/vidmngr.h"
#include "platform/ui/UI.h"
#include "tests/support/GameHarness.h"

namespace fs = std::filesystem;

namespace {

class SettingsReset : public ::testing::Test {
  protected:
    void SetUp() override {
        LogoPresetation::firstLaunch = true;
        vidmngr::vid = false;
        std::string pattern = (fs::temp_directory_path() / "gh-reset-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    /// Launches on the data directory and runs the main menu's first frames.
    GameHarness& Launch() {
        game_.emplace(0, std::string(), true, dir_);
        game_->Start(SceneNames::MainMenu);
        game_->Frames(2);
        return *game_;
    }
    gh::Canvas& Strip() {
        auto found = game_->scene().FindByPathSuffix("SettingsResetNotice");
        EXPECT_EQ(found.size(), 1u);
        return *found.at(0)->GetComponent<gh::Canvas>();
    }
    std::string Message() {
        auto found = game_->scene().FindByPathSuffix("SettingsResetNotice/Strip/Message");
        return found.size() == 1 ? found[0]->GetComponent<gh::Text>()->text() : "";
    }

    fs::path dir_;
    std::optional<GameHarness> game_;
};

TEST_F(SettingsReset, ADamagedFileIsToldOnceOnTheMenuNamingTheFileKept) {
    std::ofstream(dir_ / "settings.db", std::ios::binary) << std::string(8192, '\x5a');
    GameHarness& game = Launch();
    fs::path kept;
    for (const auto& entry : fs::directory_iterator(dir_))
        if (entry.path().filename().string().starts_with("settings.db.damaged-")) kept = entry.path();
    ASSERT_FALSE(kept.empty());
    EXPECT_TRUE(Strip().IsEnabled());
    EXPECT_EQ(Message(),
              "Your settings could not be read and were reset; the old file is kept as " + kept.string());

    ASSERT_TRUE(game.Press("SettingsResetNotice/Strip/Dismiss"));
    game.Frames(1);
    EXPECT_FALSE(Strip().IsEnabled());
    ASSERT_TRUE(game.engine().scenes().LoadNow(SceneNames::MainMenu));
    game.Frames(2);
    EXPECT_FALSE(Strip().IsEnabled()) << "told once";
}

TEST_F(SettingsReset, ASoundFileOrAFreshStartSaysNothing) {
    for (int launch = 0; launch < 2; ++launch) { // the first makes the file, the second reads it
        Launch();
        EXPECT_FALSE(Strip().IsEnabled()) << launch;
        EXPECT_EQ(Message(), "") << launch;
        game_.reset();
    }
}

} // namespace
