// A bout watched again from its panel, through the runner as a player's script drives it: the live
// game stands still behind the replay and asks nothing of the advert networks while it plays, the
// banner's buttons pause it and speed it up, and the panel it came from is there again at its end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/ReplayFile.h"
#include "common/GameNames.h"
#include "common/ReplayTheatre.h"
#include "tests/support/Launch.h"
#include "tests/support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

using ObjectNames::Path;

struct Line {
    long long frame = -1;
    std::string text;
    bool Is(const std::string& kind) const {
        return text.find("\"ev\":\"" + kind + "\"") != std::string::npos;
    }
    bool Names(const std::string& path) const {
        return text.find("\"path\":\"" + path + "\"") != std::string::npos;
    }
};

std::vector<Line> Lines(const fs::path& trace) {
    std::istringstream in(ReadAll(trace));
    std::vector<Line> lines;
    for (std::string text; std::getline(in, text);) {
        Line line{-1, text};
        std::sscanf(text.c_str(), R"({"f":%lld,)", &line.frame);
        lines.push_back(line);
    }
    return lines;
}

class ReplayWatch : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("gh_watch_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(ReplayWatch, AReplayFromTheLostBoutsPanelAsksForNoAdvertAndEndsOnThatPanel) {
    const std::string panel = ObjectNames::failPannel;
    const std::string banner = std::string(ReplayTheatre::kBannerRoot) + "/Controls/";
    // The player stands still and loses the first bout, watches it from the lost bout's panel (a
    // while at twice the speed, a while paused), and once it is over fights on from that panel.
    std::ofstream(dir_ / "watch.script")
        << "frames 2\n"
        << "press " << Path({ObjectNames::instructionPannel, ObjectNames::StartOk})
        << "\nuntil active path=" << panel << " on=true within 20000\n"
        << "frames 5\n"
        << "press " << Path({panel, ObjectNames::watchReplay}) << "\n"
        << "frames 30\n"
        << "press " << banner << ObjectNames::ToggleSpeed << "\n"
        << "frames 100\n"
        << "press " << banner << ObjectNames::TogglePause << "\n"
        << "frames 600\n"
        << "press " << banner << ObjectNames::TogglePause << "\n"
        << "frames 1500\n"
        << "press " << Path({panel, ObjectNames::gmRestart}) << "\n"
        << "frames 5\nquit\n";
    ASSERT_EQ(LaunchHeadless({"--scene", SceneNames::Battle, "--ads", "all-ready", "--script",
                              (dir_ / "watch.script").string(), "--trace", (dir_ / "trace").string(),
                              "--data-dir", (dir_ / "data").string()}),
              0);
    const std::vector<Line> lines = Lines(dir_ / "trace");
    std::size_t watched = lines.size(), restarted = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].Is("press") &&
            lines[i].Names(Path({ObjectNames::Panels, panel, ObjectNames::watchReplay})))
            watched = i;
        if (lines[i].Is("press") &&
            lines[i].Names(Path({ObjectNames::Panels, panel, ObjectNames::gmRestart})))
            restarted = i;
    }
    ASSERT_LT(watched, restarted) << "the watch and the way on from the panel were both pressed";

    auto adverts = [&](std::size_t from, std::size_t to) {
        int n = 0;
        for (std::size_t i = from; i < to; ++i)
            n += lines[i].Is("ad") || lines[i].Is("adshow") || lines[i].Is("adclose");
        return n;
    };
    EXPECT_GT(adverts(0, watched), 0) << "the trace shows the bout's own advert calls";
    EXPECT_GT(adverts(restarted, lines.size()), 0) << "and those of the way on from the panel";
    EXPECT_EQ(adverts(watched, restarted), 0) << "while the replay played";
    for (std::size_t i = watched; i < restarted; ++i) {
        EXPECT_FALSE(lines[i].Is("active")) << "the live game moved behind the replay: " << lines[i].text;
        EXPECT_FALSE(lines[i].Names(Path({ObjectNames::Panels, panel, ObjectNames::replayNote})))
            << "the replay played differently from its bout: " << lines[i].text;
    }
    // Each of the runner's frames showed the replay's next 1, 2 or 0 (paused) recorded frames of the
    // bout, while the live game's frame count stood still; the frames left over after its end ran the
    // live game, behind its panel.
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(dir_ / "data" / "replays"))
        kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u);
    const auto replay = DecodeReplay(ReadAll(kept[0]));
    ASSERT_TRUE(replay.ok() && replay->bout);
    const long long bout = static_cast<long long>(replay->bout->lastFrame - replay->bout->firstFrame + 1);
    const long long atOnce = 30, atTwice = 100, paused = 600, after = 1500;
    ASSERT_GT(bout, atOnce + 2 * atTwice + 2 * 10) << "the bout outlasts the presses before its end";
    const long long shown = atOnce + atTwice + paused + (bout - atOnce - 2 * atTwice + 1) / 2;
    const long long liveFrames = lines[restarted].frame - lines[watched].frame;
    EXPECT_NEAR(static_cast<double>(liveFrames),
                static_cast<double>(atOnce + atTwice + paused + after - shown), 1);
}

} // namespace
