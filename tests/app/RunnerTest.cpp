#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

#include "app/Options.h"
#include "app/Script.h"

namespace {

struct ScriptCase {
    const char* text;
    bool ok;
    const char* errorPart; // what the message must name
};

TEST(Script, ParsesEveryCommandAndNamesTheBadLine) {
    const ScriptCase cases[] = {
        {"frames 10\nseconds 1.5\n# comment\n\nquit\n", true, ""},
        {"until text path=Canvas/Timer text=\"Loading complete\" within 30", true, ""},
        {"press failPannel/gmRestart\ntouch Slash 3\naxis Horizontal -0.9 20\nkey Escape\nkey e 2", true, ""},
        {"ads VideoNetwork result Skipped\nads KeyedNetwork empty", true, ""},
        {"frames 1\nframes ten\n", false, ":2:"},
        {"jump 3", false, "unknown command 'jump'"},
        {"until", false, ":1:"},
        {"until scene name=Battle within", false, ":1:"},
        {"axis Horizontal 2", false, ":1:"},
        {"key F1", false, ":1:"},
        {"ads KeyedNetwork result Finished", false, ":1:"},
        {"ads Nobody ready", false, ":1:"},
        {"until log text=\"open", false, "unterminated quote"},
    };
    for (const auto& c : cases) {
        std::string error;
        auto script = ParseScript(c.text, "s.txt", error);
        EXPECT_EQ(script.has_value(), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        }
    }
}

TEST(Script, UntilKeepsQuotedValuesAndTheFrameLimit) {
    std::string error;
    auto script = ParseScript("until log text=\"Loading complete\" within 12 # waits\n", "s", error);
    ASSERT_TRUE(script);
    const auto& c = script->commands.at(0);
    EXPECT_EQ(c.name, "log");
    ASSERT_EQ(c.fields.size(), 1u);
    EXPECT_EQ(c.fields[0].value, "Loading complete");
    EXPECT_EQ(c.count, 12);
}

TEST(Options, RefusesBadFlagsAndValues) {
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"--fps", "0"},
        {"--fps"},
        {"--character", "4"},
        {"--character", "-1"},
        {"--max-frames", "x"},
        {"--screenshot", "10"},
        {"--screenshot", "0:a.png"},
        {"--screenshot", "5:a.jpg"},
    };
    for (const auto& args : bad) {
        std::string error;
        EXPECT_FALSE(ParseOptions(args, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    auto o =
        ParseOptions({"--headless", "--character", "3", "--screenshot", "12:shot.png", "--seed", "7"}, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->character, 3);
    EXPECT_EQ(o->screenshots.at(0).frame, 12);
    EXPECT_EQ(o->seed, 7u);
}

// The runner's exit codes, through the real executable.
class RunnerExit : public ::testing::Test {
  protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("gh_runner_" + std::to_string(::getpid()) + "_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    int Run(const std::string& script, const std::string& flags, std::string* out = nullptr) {
        auto path = dir / "script.txt";
        std::ofstream(path) << script;
        auto outPath = dir / "out.txt";
        std::string cmd = std::string(GH_GAME_BINARY) + " --headless --data-dir " + (dir / "data").string() +
                          " --script " + path.string() + " " + flags + " >" + outPath.string() + " 2>&1";
        int status = std::system(cmd.c_str());
        if (out) {
            std::ifstream in(outPath);
            out->assign(std::istreambuf_iterator<char>(in), {});
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(RunnerExit, CodesForEachEnding) {
    std::string out;
    EXPECT_EQ(Run("frames 3\nquit\n", ""), 0);
    EXPECT_EQ(Run("frames 2\nnonsense\n", "", &out), 2);
    EXPECT_NE(out.find(":2:"), std::string::npos) << out;
    EXPECT_EQ(Run("until log text=never within 5\n", "", &out), 3);
    EXPECT_EQ(Run("press NoSuchButton\n", ""), 4);
    EXPECT_EQ(Run("frames 1\n", "--scene NoSuchScene"), 2);
    EXPECT_EQ(Run("frames 1\n", "--nonsense"), 2);
}

TEST_F(RunnerExit, MaxFramesStopsTheRunAndTraceGoesToStandardOutput) {
    std::string out;
    EXPECT_EQ(Run("until log text=never\n", "--max-frames 5 --trace -", &out), 0);
    EXPECT_NE(out.find("{\"f\":0,\"t\":0,\"ev\":\"scene\",\"name\":\"MainMenu\"}"), std::string::npos) << out;
}

} // namespace
