// The whole game played by the built-in player through the executable, from a fresh install
// to the return to the character selection.
#include <gtest/gtest.h>

#include "common/GameNames.h"
#include "common/Stages.h"
#include "tests/support/TestFiles.h"
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Played {
    int exitCode = -1;
    std::string summary;
    std::string trace;
    std::vector<std::string> lines;
};

class AutoplayRun : public ::testing::Test {
  protected:
    // A parameterised test's name ends in "/N": flattened, its folder is one that TearDown removes whole.
    static std::string FlatTestName() {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::ranges::replace(name, '/', '_');
        return name;
    }
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("gh_autoplay_" + std::to_string(::getpid()) + "_" + FlatTestName());
    int runs = 0;

    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    /// Runs from fresh data directories, side by side, one for each set of arguments.
    std::vector<Played> PlayAll(const std::vector<std::string>& argsOfEach) {
        std::string cmd;
        std::vector<std::filesystem::path> dirs;
        for (const std::string& args : argsOfEach) {
            const auto run = dir / std::to_string(runs++);
            std::filesystem::create_directories(run);
            dirs.push_back(run);
            // Appends rather than operator+ chains: g++ 12 gives a false -Wrestrict on those at -O3.
            cmd.append("(").append(GH_GAME_BINARY).append(" --headless --autoplay --data-dir ");
            cmd.append((run / "data").string()).append(" --trace ").append((run / "trace.jsonl").string());
            cmd.append(" ").append(args).append(" >").append((run / "out.txt").string());
            cmd.append(" 2>").append((run / "err.txt").string());
            cmd.append("; echo $? >").append((run / "code").string()).append(") & ");
        }
        cmd += "wait";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        std::vector<Played> out;
        for (const auto& run : dirs) {
            Played p;
            std::istringstream(ReadAll(run / "code")) >> p.exitCode;
            p.summary = ReadAll(run / "out.txt");
            p.trace = ReadAll(run / "trace.jsonl");
            std::istringstream lines(p.trace);
            for (std::string line; std::getline(lines, line);)
                p.lines.push_back(line);
            out.push_back(std::move(p));
        }
        return out;
    }
    Played Play(const std::string& args) { return PlayAll({args}).front(); }
};

/// The numbers of a summary line such as "stages: cleared 3, skipped 1".
std::vector<int> Numbers(const std::string& summary, const std::string& label) {
    std::vector<int> out;
    const auto at = summary.find("\n" + label + ": ");
    if (at == std::string::npos) return out;
    const std::string line = summary.substr(at + 1, summary.find('\n', at + 1) - at - 1);
    const std::regex number("\\b[0-9]+\\b");
    for (auto it = std::sregex_iterator(line.begin(), line.end(), number); it != std::sregex_iterator(); ++it)
        out.push_back(std::stoi(it->str()));
    return out;
}

int Count(const Played& p, const std::string& part) {
    int n = 0;
    for (const std::string& line : p.lines)
        n += line.find(part) != std::string::npos;
    return n;
}

class EveryFighter : public AutoplayRun, public ::testing::WithParamInterface<int> {};

TEST_P(EveryFighter, PlaysARunFromAFreshInstallBackToTheCharacterSelection) {
    const int character = GetParam();
    const Played p = Play("--ads all-ready --seed " + std::to_string(20 + character) + " --character " +
                          std::to_string(character));
    ASSERT_EQ(p.exitCode, 0) << p.summary;
    EXPECT_EQ(p.summary.rfind("autoplay: run finished\ncharacter: " + std::to_string(character) + " ", 0), 0u)
        << p.summary;

    // Four stages passed: every cleared one took two won bouts; the stage the player gave in on
    // was skipped with the rewarded video after two bouts lost in a row, one of them on the timer.
    const auto stages = Numbers(p.summary, "stages");
    const auto bouts = Numbers(p.summary, "bouts");
    ASSERT_EQ(stages.size(), 2u) << p.summary;
    ASSERT_EQ(bouts.size(), 4u) << p.summary;
    EXPECT_EQ(stages[0] + stages[1], 4) << p.summary;
    EXPECT_GE(stages[1], 1) << p.summary;
    EXPECT_GE(bouts[0], 2 * stages[0]) << p.summary;
    EXPECT_GE(bouts[1], 1) << "a bout won on the timer\n" << p.summary;
    EXPECT_GE(bouts[2], 3) << p.summary;
    EXPECT_GE(bouts[3], 1) << "a bout lost on the timer\n" << p.summary;
    EXPECT_EQ(Count(p, "\"ev\":\"press\",\"path\":\"Panels/skipPannel/skipLevel\""), stages[1]);
    EXPECT_EQ(Count(p, "\"ev\":\"adshow\",\"role\":\"VideoNetwork\",\"placement\":\"rewardedVideo\""),
              stages[1]);
    // A run whose last stage is cleared ends on the champion's panel instead of the stage-cleared one.
    const bool champion = Count(p, "\"path\":\"Panels/championPannel\",\"on\":true") == 1;
    EXPECT_EQ(Count(p, "\"ev\":\"press\",\"path\":\"Panels/successPannel/gmRestart\""),
              stages[0] - (champion ? 1 : 0));
    EXPECT_EQ(Count(p, "\"ev\":\"press\",\"path\":\"Panels/championPannel/chooseFighter\""),
              champion ? 1 : 0);
    EXPECT_EQ(Count(p, "\"path\":\"Players[" + std::to_string(character) + "]\""),
              Count(p, "\"path\":\"Players["))
        << "every bout is fought with the chosen fighter";

    // Nothing happens to the player unseen: from an advert's showing to its closing no game time
    // passes and the fight does not move on.
    const std::regex gameTime("\"t\":([^,]+),\"ev\":\"([a-z]+)\"");
    std::optional<std::string> coveredAt;
    int adverts = 0;
    for (const std::string& line : p.lines) {
        std::smatch m;
        if (!std::regex_search(line, m, gameTime)) continue;
        if (m[2] == "adshow") {
            coveredAt = m[1];
            ++adverts;
        } else if (m[2] == "adclose") {
            EXPECT_EQ(m[1], coveredAt.value_or("none")) << "game time passed behind the advert: " << line;
            coveredAt.reset();
        } else if (coveredAt) {
            const bool progress = m[2] == "hurt" || m[2] == "state" ||
                                  (m[2] == "text" && line.find("/timerText\"") != std::string::npos);
            EXPECT_FALSE(progress) << "the fight moved on behind an advert: " << line;
        }
    }
    EXPECT_GE(adverts, 8) << "adverts at the start, after each cleared stage and for the skip";

    // The tutorial comes once, before the first fight after installation.
    EXPECT_EQ(Count(p, "\"ev\":\"store\",\"op\":\"int\",\"key\":\"Tutorial\",\"value\":1"), 1);
    EXPECT_EQ(Count(p, "\"ev\":\"store\",\"op\":\"int\",\"key\":\"Tutorial\",\"value\":0"), 1);
    EXPECT_EQ(Count(p, "\"ev\":\"store\",\"op\":\"int\",\"key\":\"PrivacyPolicy\",\"value\":1"), 1);

    // The run ends on the character selection, reached once on the way in and once at the end.
    std::vector<std::string> scenes;
    const std::regex scene("\"ev\":\"scene\",\"name\":\"([^\"]+)\"");
    for (const std::string& line : p.lines)
        if (std::smatch m; std::regex_search(line, m, scene)) scenes.push_back(m[1]);
    EXPECT_EQ(scenes, (std::vector<std::string>{SceneNames::MainMenu, SceneNames::CharacterSelection,
                                                SceneNames::Loading, SceneNames::Battle,
                                                SceneNames::CharacterSelection}));
    ASSERT_FALSE(p.lines.empty());
    EXPECT_NE(p.lines.back().find("\"ev\":\"quit\""), std::string::npos);

    // The champion's panel, or else the selection, sums the run up once, and agrees with the player.
    const std::string summaryAt =
        champion ? ObjectNames::Path({ObjectNames::Panels, ObjectNames::championPannel, "Frame", ""})
                 : ObjectNames::Path({"SelectionCanvas", ObjectNames::runSummary, ""});
    auto summaryShows = [&](const std::string& field, int value) {
        return Count(p, "\"path\":\"" + summaryAt + field + "\",\"text\":\"" + std::to_string(value) + "\"");
    };
    EXPECT_EQ(Count(p, "\"path\":\"SelectionCanvas/runSummary\",\"on\":true"), champion ? 0 : 1);
    EXPECT_EQ(summaryShows("StagesCleared", stages[0]), 1);
    EXPECT_EQ(summaryShows("StagesSkipped", stages[1]), 1);
    EXPECT_EQ(summaryShows("BoutsWon", bouts[0]), 1);
    EXPECT_EQ(summaryShows("BoutsLost", bouts[2]), 1);

    // Every panel that came up was closed again by its button; only the instruction panel of
    // the bout set up after a skipped last stage is still up when the battle gives way (the
    // champion's panel leaves it at once).
    // (The panels are built hidden, before the battle scene comes up.)
    std::map<std::string, int> open;
    const std::regex panel("\"ev\":\"active\",\"path\":\"Panels/([A-Za-z]+)\",\"on\":(true|false)");
    bool inBattle = false;
    for (const std::string& line : p.lines) {
        inBattle = inBattle || line.find("\"ev\":\"scene\",\"name\":\"Battle\"") != std::string::npos;
        if (std::smatch m; inBattle && std::regex_search(line, m, panel))
            open[m[1]] += m[2] == "true" ? 1 : -1;
    }
    EXPECT_EQ(open[ObjectNames::instructionPannel], champion ? 0 : 1);
    EXPECT_EQ(open[ObjectNames::championPannel], champion ? 1 : 0);
    for (const char* name : {ObjectNames::tutorialPanel, ObjectNames::successPannel, ObjectNames::failPannel,
                             ObjectNames::skipPannel, ObjectNames::pausePannel})
        EXPECT_EQ(open[name], 0) << name;
    EXPECT_EQ(Count(p, "\"ev\":\"active\",\"path\":\"Panels/tutorialPanel\",\"on\":true"), 1);

    // Sound on every screen: its music on the music bus, a sound in the frame of every press, the
    // banner's stings beside its words.
    const std::regex frameOf("^\\{\"f\":([0-9]+),");
    const std::regex sound(
        "\"ev\":\"sound\",\"path\":\"[^\"]*\",\"clip\":\"([A-Za-z]+)\",\"bus\":\"([a-z]+)\"");
    std::map<std::string, std::set<std::string>> heard; // by scene: "clip bus"
    std::set<std::string> framesWithSound, framesWithPress;
    std::string current;
    for (const std::string& line : p.lines) {
        std::smatch m, f;
        if (std::regex_search(line, m, scene)) current = m[1];
        if (!std::regex_search(line, f, frameOf)) continue;
        if (std::regex_search(line, m, sound)) {
            heard[current].insert(std::string(m[1]) + " " + std::string(m[2]));
            framesWithSound.insert(f[1]);
        }
        if (line.find("\"ev\":\"press\"") != std::string::npos) framesWithPress.insert(f[1]);
    }
    for (const char* screen : {SceneNames::MainMenu, SceneNames::CharacterSelection, SceneNames::Loading})
        EXPECT_TRUE(heard[screen].count("menuMusic music")) << screen;
    for (const char* clip : {"stingFight effects", "stingWin effects", "stingLose effects",
                             "voiceFight effects", "slash effects", "hurt effects"})
        EXPECT_TRUE(heard[SceneNames::Battle].count(clip)) << clip;
    // A run fights on every arena, each to its own music.
    for (const Stage& stage : kStages)
        EXPECT_TRUE(heard[SceneNames::Battle].count(std::string("battleMusic") + stage.name + " music"))
            << stage.name;
    EXPECT_EQ(heard[SceneNames::Battle].count("stingChampion effects"), champion ? 1u : 0u);
    for (const std::string& f : framesWithPress)
        EXPECT_TRUE(framesWithSound.count(f)) << "a press without a sound in frame " << f;
}

INSTANTIATE_TEST_SUITE_P(Fighters, EveryFighter, ::testing::Values(0, 1, 2, 3));

TEST_F(AutoplayRun, TheSameSeedPlaysTheSameRunTraceForTrace) {
    const auto played = PlayAll({"--seed 7", "--seed 7", "--seed 8"});
    const Played &first = played[0], &again = played[1], &other = played[2];
    ASSERT_EQ(first.exitCode, 0) << first.summary;
    ASSERT_GT(first.lines.size(), 1000u);
    EXPECT_TRUE(first.trace == again.trace) << "two runs of seed 7 differ";
    EXPECT_FALSE(first.trace == other.trace) << "the seed makes no difference";
    // The fighter comes from the seed when none is given.
    EXPECT_NE(first.summary.find("\ncharacter: 3 "), std::string::npos) << first.summary;
    EXPECT_NE(other.summary.find("\ncharacter: 0 "), std::string::npos) << other.summary;
}

TEST_F(AutoplayRun, GivesUpWithExitCodeThreeWhenTheRunOutlastsItsLimit) {
    const Played p = Play("--seed 2 --autoplay-limit 20 --trace -");
    EXPECT_EQ(p.exitCode, 3);
    EXPECT_EQ(p.summary.find("autoplay: gave up"), std::string::npos)
        << "the summary goes to standard error when the trace takes standard output";
    const std::string err = ReadAll(dir / "0" / "err.txt");
    EXPECT_NE(err.find("autoplay: gave up: the run did not end within 20 s of game time\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("\nstages: cleared 0, skipped 0\n"), std::string::npos) << err;
    EXPECT_NE(p.summary.find("\"ev\":\"scene\",\"name\":\"Battle\""), std::string::npos)
        << "the trace went to standard output";
}

} // namespace
