// The practice yard: a script lands a string on the dummy and reads the readout, and the dummy's
// modes each drive it as they say.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "battle/PracticeYard.h"
#include "combat/Fighter.h"
#include "combat/TrainingDummy.h"
#include "common/Fighters.h"
#include "common/GameNames.h"
#include "common/Stages.h"
#include "frontend/Manager.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/ui/UI.h"
#include "tests/support/GameHarness.h"

namespace {

namespace fs = std::filesystem;

// Kael (fighter 0) walks up to the dummy and slashes four times, every other blow landing as it
// recovers from the one before, then slashes into its guard, and once its health is back, strikes
// it again.
constexpr char kString[] = R"script(frames 100
axis Horizontal 1 45
frames 45
touch Slash
frames 20
touch Slash
frames 20
touch Slash
frames 20
touch Slash
until text path=stringText text="String: 4 hits, 18 damage" within 120
press DummyModes/Guards
axis Horizontal 1 60
frames 60
touch Slash
until text path=lastBlowText text="Last blow: guarded (9 stopped)" within 120
press DummyModes/Stands
frames 150
axis Horizontal 1 60
frames 30
touch Slash
until hurt path=Dummy health=91 within 120
quit
)script";

TEST(PracticeYard, AScriptLandsAStringAndReadsTheReadout) {
    const fs::path dir = fs::temp_directory_path() / ("gh_yard_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "string.txt") << kString;
    const std::string cmd = std::string(GH_GAME_BINARY) + " --headless --scene " +
                            SceneNames::CrazylevelScene + " --character 0 --data-dir " +
                            (dir / "data").string() + " --script " + (dir / "string.txt").string() +
                            " --trace " + (dir / "trace.jsonl").string() + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    std::vector<std::string> readout;
    std::ifstream trace(dir / "trace.jsonl");
    for (std::string line; std::getline(trace, line);) {
        const auto at = line.find("\"text\":\"");
        if (line.find("\"ev\":\"text\"") != std::string::npos && line.find("Readout/") != std::string::npos)
            readout.push_back(line.substr(at + 8, line.rfind('"') - at - 8));
        EXPECT_EQ(line.find("\"ev\":\"ad"), std::string::npos) << "no advert in the yard: " << line;
    }
    fs::remove_all(dir);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "an until of the script timed out";
    // The string counts as the battle's combo counter does: the blows into a stagger too, up to
    // the fourth, which knocks the dummy down.
    const std::vector<std::string> expected = {"Last blow: -",
                                               "String: -",
                                               "Last blow: 9 damage",
                                               "String: 1 hit, 9 damage",
                                               "Last blow: none, spent on its stagger",
                                               "String: 2 hits, 9 damage",
                                               "Last blow: 9 damage",
                                               "String: 3 hits, 18 damage",
                                               "Last blow: none, spent on its stagger",
                                               "String: 4 hits, 18 damage",
                                               "Last blow: guarded (9 stopped)",
                                               "Last blow: 9 damage",
                                               "String: 1 hit, 9 damage"};
    EXPECT_EQ(readout, expected);
}

class Yard : public ::testing::Test {
  protected:
    std::unique_ptr<GameHarness> game = std::make_unique<GameHarness>();

    void SetUp() override {
        game->Start(SceneNames::CrazylevelScene);
        game->Frames(100); // past both fighters' entrance
    }
    PracticeYard& yard() { return *game->scene().FindObjectOfType<PracticeYard>(); }
    Fighter& player() { return *yard().Player1; }
    Fighter& dummy() { return *yard().Player2; }
    float Gap() { return dummy().transform().position().x - player().transform().position().x; }
    int DummyAttacks() {
        int attacks = 0;
        for (const auto& e : game->EventsOf("trigger"))
            if (e.FieldText("path") == "Dummy" && e.FieldText("name") != FighterParams::Hurt) ++attacks;
        return attacks;
    }
};

// What each mode makes of the dummy over four seconds with the player standing still.
TEST_F(Yard, EachModeDrivesTheDummyAsItSays) {
    struct Case {
        const char* button;
        TrainingDummy::Mode mode;
        bool walksIn, guards, attacks;
    };
    const Case cases[] = {
        {DummyModeNames::Stands, TrainingDummy::Stand, false, false, false},
        {DummyModeNames::Guards, TrainingDummy::Guard, false, true, false},
        {DummyModeNames::WalksIn, TrainingDummy::WalkIn, true, false, false},
        {DummyModeNames::Attacks, TrainingDummy::Attack, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        game = std::make_unique<GameHarness>();
        SetUp();
        const float gap = Gap();
        game->ClearEvents();
        // The yard opens with the dummy standing.
        if (c.mode != TrainingDummy::Stand) {
            ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::DummyModes, c.button})));
        }
        EXPECT_EQ(yard().dummy->mode, c.mode);
        // The chosen mode's button is the one that cannot be pressed again.
        EXPECT_FALSE(game->Press(ObjectNames::Path({ObjectNames::DummyModes, c.button})));
        game->Frames(160);
        EXPECT_EQ(Gap() < gap - 2, c.walksIn) << Gap() << " from " << gap;
        if (c.walksIn) {
            EXPECT_LE(Gap(), Fighter::ApproachDistance + 1);
        }
        EXPECT_EQ(dummy().currentState == DEFEND, c.guards) << FighterStateName(dummy().currentState);
        EXPECT_EQ(DummyAttacks() > 0, c.attacks);
    }
}

// Nobody falls in the yard, and health comes back once the blows stop.
TEST_F(Yard, HealthRefillsInsteadOfAKnockOut) {
    for (Fighter* struck : {&dummy(), &player()}) {
        struck->health = 5;
        struck->Hurt(10);
        EXPECT_FLOAT_EQ(struck->health, Fighter::MaxHealth);
        game->Frames(2);
        EXPECT_NE(struck->currentState, DIE);
        struck->Hurt(30);
        EXPECT_FLOAT_EQ(struck->health, 70);
    }
    game->Frames(60); // 1.5 game seconds at play speed
    EXPECT_FLOAT_EQ(dummy().health, 70);
    game->Frames(60);
    EXPECT_FLOAT_EQ(dummy().health, Fighter::MaxHealth);
    EXPECT_FLOAT_EQ(player().health, Fighter::MaxHealth);
    EXPECT_FLOAT_EQ(yard().RightBar->size(), 1);
}

// The yard trains each fighter in turn, on the arena its run opens on, and comes round again.
TEST_F(Yard, NextFighterTrainsTheNextOne) {
    for (int i = 1; i <= kStageCount; ++i) {
        ASSERT_TRUE(game->Press(ObjectNames::NextFighter));
        game->Frames(1);
        const int character = i % kStageCount;
        EXPECT_EQ(Manager::CharacterIndex, character);
        EXPECT_EQ(player().FighterName, kFighterLooks[static_cast<std::size_t>(character)].name);
        EXPECT_TRUE(
            game->scene().FindByPathSuffix(ObjectNames::Entry("Stages", FirstStageOf(character))).size() ==
            1);
    }
}

// Back leaves for the menu, but first closes the move list when it is open.
TEST_F(Yard, BackClosesTheMoveListThenLeaves) {
    auto back = [&] {
        game->engine().input().keyboard.Set(gh::InputSource::Script, gh::KeyCode::Escape, true);
        game->Frames(1);
        game->engine().input().keyboard.Set(gh::InputSource::Script, gh::KeyCode::Escape, false);
        game->Frames(1);
    };
    ASSERT_TRUE(game->Press(ObjectNames::OpenMoves));
    ASSERT_TRUE(game->scene().FindByPathSuffix(ObjectNames::movesPanel).at(0)->activeSelf());
    back();
    EXPECT_EQ(game->scene().name(), SceneNames::CrazylevelScene);
    EXPECT_FALSE(game->scene().FindByPathSuffix(ObjectNames::movesPanel).at(0)->activeSelf());
    back();
    EXPECT_EQ(game->scene().name(), SceneNames::MainMenu);
}

} // namespace
