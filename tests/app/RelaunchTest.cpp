// A launch after the first in the same process (Android keeps the process when the activity
// finishes) plays exactly as the first did.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "adverts/GameManager.h"
#include "battle/BattleControler.h"
#include "combat/Fighter.h"
#include "frontend/LogoPresetation.h"
#include "frontend/Manager.h"
#include "frontend/RunRecord.h"
#include "frontend/vidmngr.h"
#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/shell/AppMain.h"
#include "platform/ui/UI.h"
#include "tests/support/Launch.h"
#include "tests/support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

TEST(Relaunch, ASecondLaunchInTheSameProcessPlaysAsTheFirst) {
    const fs::path dir = fs::temp_directory_path() / ("gh_relaunch_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Through the logo, the intro and the selection into the first bout, from a fresh install each time.
    auto launch = [&](const std::string& name) {
        return LaunchHeadless({"--autoplay", "--seed", "3", "--max-frames", "1200", "--data-dir",
                               (dir / name).string(), "--trace", (dir / (name + ".jsonl")).string()});
    };
    ASSERT_EQ(launch("first"), 0);
    // The first launch has left the process-wide values as a run leaves them.
    EXPECT_FALSE(LogoPresetation::firstLaunch);
    EXPECT_TRUE(vidmngr::vid);
    EXPECT_EQ(Manager::CharacterIndex, 3);
    ASSERT_EQ(launch("second"), 0);
    const std::string first = ReadAll(dir / "first.jsonl");
    EXPECT_NE(first.find(R"("ev":"scene","name":"Battle")"), std::string::npos);
    EXPECT_TRUE(first == ReadAll(dir / "second.jsonl"))
        << "the second launch's trace differs from the first's";
    fs::remove_all(dir);
}

// Every value that outlives a launch starts as a new process has it, even for a launch that only
// prints its version.
TEST(Relaunch, ALaunchStartsEveryProcessWideValueAfresh) {
    gh::Engine engine;
    gh::Scene scene{engine, engine, "Before"};
    auto shownAfresh = [&] {
        gh::Object& o = scene.CreateObject("Shown");
        o.SetActive(false);
        auto& rect = o.AddComponent<gh::UIRect>();
        o.SetActive(true);
        return rect.shownOrder();
    };
    Manager::CharacterIndex = 2;
    BattleControler::StageIndex = 3;
    Fighter::MaxHealth = 1;
    LogoPresetation::firstLaunch = false;
    vidmngr::vid = true;
    GameManager::developerKeys = true;
    RunRecord::Begin("Vyra");
    RunRecord::BoutWon();
    RunRecord::End();
    shownAfresh();
    shownAfresh();

    testing::internal::CaptureStdout();
    ASSERT_EQ(Launch({"grimhollow", "--version"}), 0);
    testing::internal::GetCapturedStdout();

    EXPECT_EQ(Manager::CharacterIndex, 0);
    EXPECT_EQ(BattleControler::StageIndex, 0);
    EXPECT_EQ(Fighter::MaxHealth, 100);
    EXPECT_TRUE(LogoPresetation::firstLaunch);
    EXPECT_FALSE(vidmngr::vid);
    EXPECT_FALSE(GameManager::developerKeys);
    EXPECT_FALSE(RunRecord::TakeEnded()) << "no summary of an earlier launch's run is due";
    RunRecord::BoutWon();
    RunRecord::End();
    const auto fresh = RunRecord::TakeEnded();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->boutsWon, 1) << "the earlier launch's bouts are forgotten";
    EXPECT_EQ(shownAfresh(), 1u) << "the count of shown objects starts again";
}

} // namespace
