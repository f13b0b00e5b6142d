// A launch after the first in the same process (Android keeps the process when the activity
// finishes) plays exactly as the first did.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/LogoPresetation.h"
#include "frontend/Manager.h"
#include "frontend/vidmngr.h"
#include "platform/shell/AppMain.h"
#include "tests/support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

TEST(Relaunch, ASecondLaunchInTheSameProcessPlaysAsTheFirst) {
    const fs::path dir = fs::temp_directory_path() / ("gh_relaunch_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Through the logo, the intro and the selection into the first bout, from a fresh install each time.
    auto launch = [&](const std::string& name) {
        std::vector<std::string> args = {"grimhollow",
                                         "--headless",
                                         "--autoplay",
                                         "--seed",
                                         "3",
                                         "--max-frames",
                                         "1200",
                                         "--data-dir",
                                         (dir / name).string(),
                                         "--trace",
                                         (dir / (name + ".jsonl")).string()};
        std::vector<char*> argv;
        argv.reserve(args.size());
        for (std::string& a : args)
            argv.push_back(a.data());
        return gh::AppMain(static_cast<int>(argv.size()), argv.data());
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

} // namespace
