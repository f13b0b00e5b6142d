// The front end through the real executable, as a player with a fresh installation meets it.
#include <gtest/gtest.h>

#include "common/GameNames.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

TEST(FrontEndRun, FreshInstallReachesTheBattle) {
    // The process id keeps runs going on at the same time out of each other's folder. Clearing it
    // first matters because settings left by an earlier process with the same id would make this
    // no fresh installation.
    const auto dir =
        std::filesystem::temp_directory_path() / ("gh_frontend_run_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The stream is a temporary, destroyed at the end of this statement, so the script is written
    // out and closed before the game reads it.
    std::ofstream(dir / "run.txt") << "seconds 7 # the logo and the intro\n"
                                      "press PrivacyPolicy/AcceptPolicy\n"
                                      "until active path=LoadingCanvas on=false\n"
                                      "press mainCanvas/PlayLevel\n"
                                      "until scene name=CharacterSelection\n"
                                      "press btns[2]\n"
                                      "press LoadLevel\n"
                                      "until scene name=Loading\n"
                                      "until scene name=Battle within 600\n"
                                      "quit\n";
    const auto trace = dir / "trace.jsonl";
    const std::string cmd = std::string(GH_GAME_BINARY) + " --headless --data-dir " +
                            (dir / "data").string() + " --script " + (dir / "run.txt").string() +
                            " --trace " + trace.string() + " >" + (dir / "out.txt").string() + " 2>&1";
    // system() returns a wait status and not the exit code itself, hence WIFEXITED before
    // WEXITSTATUS. The output is read first so that a failure can print it.
    const int status = std::system(cmd.c_str());
    std::ifstream out(dir / "out.txt");
    const std::string output((std::istreambuf_iterator<char>(out)), {});
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;

    // The scenes in order, and what the front end stored on the way.
    std::vector<std::string> scenes;
    std::vector<std::string> stored;
    bool loaded = false;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        // Takes one field's value out of a trace line by text search. For "name":"Battle" it skips
        // the opening quote and stops at the next one, giving Battle; a bare value such as 1 ends
        // at the comma or brace. A missing key gives an empty string, which matches none of the
        // names compared below.
        const auto field = [&](const std::string& key) {
            const std::string at = "\"" + key + "\":";
            const auto start = line.find(at);
            if (start == std::string::npos) return std::string();
            auto from = start + at.size();
            const bool quoted = line[from] == '"';
            from += quoted ? 1 : 0;
            return line.substr(from, line.find_first_of(quoted ? "\"" : ",}", from) - from);
        };
        if (field("ev") == "scene") scenes.push_back(field("name"));
        loaded |= field("ev") == "log" && field("text") == "Loading complete";
        if (field("ev") == "store") stored.push_back(field("key") + "=" + field("value"));
    }
    EXPECT_TRUE(loaded);
    // The whole list is compared, so a scene loaded twice or out of order fails too.
    EXPECT_EQ(scenes, (std::vector<std::string>{SceneNames::MainMenu, SceneNames::CharacterSelection,
                                                SceneNames::Loading, SceneNames::Battle}));
    // Only the first four writes are held to an order; later ones may vary. The min keeps the
    // range inside the vector when fewer were stored, so the comparison fails instead of reading
    // past the end.
    EXPECT_EQ(std::vector<std::string>(stored.begin(),
                                       stored.begin() + std::min<std::ptrdiff_t>(std::ssize(stored), 4)),
              (std::vector<std::string>{"PlayerName=Tiger", "NameAdded=0", "Tutorial=1", "PrivacyPolicy=1"}));
    std::filesystem::remove_all(dir);
}

} // namespace
