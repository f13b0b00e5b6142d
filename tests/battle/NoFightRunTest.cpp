/*
 * Runs the game binary as a child process through a whole run without a blow struck, and judges it
 * by what it leaves behind. A script with one block of presses and waits for each stage is written
 * to a temporary folder and played headless. Once the child has ended, its exit status is checked
 * and its trace is read line by line, counting the skips, the videos shown and the stops of time.
 */
#include <gtest/gtest.h>

#include "common/GameNames.h"
#include "common/Stages.h"
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A player who never fights: every bout is lost, the second loss of a stage offers the skip, and
// the rewarded video passes the stage, until the run is over and character selection comes back.
TEST(NoFightRun, PassesAllFourStagesByRewardedVideos) {
    // The process id keeps test processes running at the same time out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("gh_nofight_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ostringstream script;
    script << "frames 1\n";
    for (int stage = 0; stage < kStageCount; ++stage) {
        script << "press instructionPannel/StartOk\n"
                  "until active path=failPannel on=true within 20000\n"
                  "press failPannel/gmRestart\n"
                  "until active path=instructionPannel on=true\n"
                  "press instructionPannel/StartOk\n"
                  "until active path=skipPannel on=true within 20000\n"
                  "press skipPannel/skipLevel\n"
                  "until active path=instructionPannel on=true\n";
    }
    // Without the quit the child would have no scripted end, and std::system waits for it.
    script << "until scene name=CharacterSelection\nquit\n";
    std::ofstream(dir / "run.txt") << script.str();
    const auto trace = dir / "trace.jsonl";
    const std::string cmd = std::string(GH_GAME_BINARY) +
                            " --headless --scene Battle --character 1 --data-dir " + (dir / "data").string() +
                            " --script " + (dir / "run.txt").string() + " --trace " + trace.string() + " >" +
                            (dir / "out.txt").string() + " 2>&1";
    int status = std::system(cmd.c_str());
    // WEXITSTATUS means something only for a process that exited by itself, so this is asserted
    // first.
    ASSERT_TRUE(WIFEXITED(status));
    std::ifstream out(dir / "out.txt");
    std::string output((std::istreambuf_iterator<char>(out)), {});
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;

    std::ifstream in(trace);
    std::string line;
    int skips = 0, videoShows = 0, zeroScale = 0;
    bool selection = false;
    while (std::getline(in, line)) {
        // find gives a bool, so a line adds 0 or 1 to the count.
        skips += line.find("\"ev\":\"press\",\"path\":\"Panels/skipPannel/skipLevel\"") != std::string::npos;
        videoShows += line.find("\"role\":\"VideoNetwork\",\"op\":\"show\",\"arg\":\"rewardedVideo\"") !=
                      std::string::npos;
        zeroScale += line.find("\"ev\":\"timescale\",\"value\":0") != std::string::npos;
        selection |= line.find("\"ev\":\"scene\",\"name\":\"CharacterSelection\"") != std::string::npos;
    }
    EXPECT_EQ(skips, 4);
    EXPECT_EQ(videoShows, 4);
    EXPECT_GE(zeroScale, 12); // every bout opens frozen, every lost bout's panels freeze play
    EXPECT_TRUE(selection);
    std::filesystem::remove_all(dir);
}

} // namespace
