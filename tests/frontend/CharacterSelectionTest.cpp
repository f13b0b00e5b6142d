/*
 * Opens the character selection headless and checks the chosen fighter, the model on show, the
 * locked buttons and the way out to other scenes. A test opens the scene, acts through a button, a
 * key or Manager's own handler, then reads the result back as four-mark strings, one mark per
 * fighter. Manager::CharacterIndex is static, so it outlives a scene and even a test; the
 * expectations rest on the scene setting it to 0 on entry. Locks run on game time, so the tests
 * step frames, 60 to the second, instead of waiting.
 */
#include "common/GameNames.h"
#include "tests/frontend/FrontEndFixture.h"

#include "common/Fighters.h"
#include "frontend/Manager.h"
#include "frontend/RunRecord.h"
#include "platform/core/Input.h"
#include "platform/ui/UI.h"

namespace {

class Selection : public FrontEndTest {
  protected:
    void OpenSelection() {
        Open(SceneNames::CharacterSelection);
        // This frame puts the clock at 1/60 s before a test's first press, which is why the times
        // expected below carry an extra 1/60.
        Frames(1);
    }
    Manager& manager() { return Component<Manager>(); }
    /// The shown models and the free buttons, e.g. "-X--" and "X-XX".
    std::string Shown() {
        std::string out;
        for (const auto& model : manager().Characters)
            out += model->activeSelf() ? 'X' : '-';
        return out;
    }
    // X is a button that can be pressed and - a locked one, so "XX-X" means only fighter 2's is
    // locked.
    std::string Free() {
        std::string out;
        for (const auto& button : manager().btns)
            out += button->interactable() ? 'X' : '-';
        return out;
    }
};

TEST_F(Selection, EnteringAlwaysSelectsFighterZero) {
    // Set to something other than 0 beforehand, so that the 0 below can only come from opening the
    // scene.
    Manager::CharacterIndex = 3;
    OpenSelection();
    EXPECT_EQ(Manager::CharacterIndex, 0);
    EXPECT_EQ(Shown(), "X---");
    EXPECT_EQ(Free(), "-XXX");
    EXPECT_EQ(Count("ad", "op", "preload"), 1u);

    Press("btns[2]");
    // 130 frames outlast the 2 second lock, which takes 120.
    Frames(130);
    EXPECT_EQ(Manager::CharacterIndex, 2);
    Enter(SceneNames::CharacterSelection);
    Frames(1);
    EXPECT_EQ(Manager::CharacterIndex, 0);
    EXPECT_EQ(Shown(), "X---");
}

TEST_F(Selection, EachFighterShowsItsStatsAboveItsButton) {
    OpenSelection();
    // Each figure, and a bar of it against the best of the four: the best one's bar is full.
    const char* names[] = {"Blade", Controls::Kick, "Bolt", "Speed"};
    // One row per fighter, its columns in the order of names. Blade's best is 11, so fighter 0's 9
    // should fill about 0.82 of its bar, give or take 0.04.
    const int figures[4][4] = {{9, 7, 14, 30}, {8, 8, 15, 34}, {11, 9, 12, 26}, {10, 8, 13, 30}};
    for (std::size_t i = 0; i < kFighterLooks.size(); ++i) {
        const std::string card = "Stats[" + std::to_string(i) + "]/";
        EXPECT_TRUE(Active("Stats[" + std::to_string(i) + "]")) << "shown for every fighter, chosen or not";
        for (std::size_t k = 0; k < 4; ++k) {
            int best = 0;
            for (const auto& row : figures)
                best = std::max(best, row[k]);
            const std::string stat = card + names[k];
            EXPECT_EQ(Find(stat + "Value").GetComponent<gh::Text>()->text(), std::to_string(figures[i][k]))
                << stat;
            EXPECT_NEAR(Find(stat + "Bar").GetComponent<gh::Bar>()->size(),
                        float(figures[i][k]) / float(best), 0.04f)
                << stat;
        }
    }
}

// Each press locks every button for 2 game seconds; the selected one stays locked after.
TEST_F(Selection, OverlappingPressesEachFreeAllButTheirOwn) {
    OpenSelection();
    Press("btns[1]");
    EXPECT_EQ(Manager::CharacterIndex, 1);
    EXPECT_EQ(Shown(), "-X--");
    EXPECT_EQ(Free(), "----");

    Frames(60); // one second later, the second press (buttons are locked: the handler directly)
    manager().OnCharacterButtonPress(3);
    EXPECT_EQ(Shown(), "---X");
    EXPECT_EQ(Free(), "----");

    // Stops at the first frame on which any button comes free, so Now() is the moment the lock
    // ended, give or take a frame.
    ASSERT_TRUE(RunUntil([&] { return Free() != "----"; }));
    EXPECT_NEAR(Now(), 2 + 1.0 / 60, 1.5 / 60) << "the first press's lock ends";
    EXPECT_EQ(Free(), "X-XX") << "fighter 3 is selected but free, fighter 1 locked";

    // The second press came 60 frames after the first, so its own 2 seconds end at about 3 s, and
    // it then frees fighter 1 and locks fighter 3.
    ASSERT_TRUE(RunUntil([&] { return Free() != "X-XX"; }));
    EXPECT_NEAR(Now(), 3 + 1.0 / 60, 1.5 / 60);
    EXPECT_EQ(Free(), "XXX-");
    EXPECT_EQ(Manager::CharacterIndex, 3);
}

TEST_F(Selection, LockWaitsInGameTime) {
    OpenSelection();
    Press("btns[2]");
    engine().time().SetTimeScale(0);
    // Five seconds' worth of frames at time scale 0 add no game time, so the whole lock is still
    // to run afterwards: 120 frames, and one to spare.
    Frames(300);
    EXPECT_EQ(Free(), "----");
    engine().time().SetTimeScale(1);
    Frames(121);
    EXPECT_EQ(Free(), "XX-X");
}

TEST_F(Selection, FightLoadsTheLoadingSceneAfterTheAdvert) {
    OpenSelection();
    Frames(40); // the interstitial has loaded
    Press(ObjectNames::LoadLevel);
    EXPECT_EQ(Count("ad", "op", "showIfLoaded"), 1u);
    Frames(1);
    EXPECT_EQ(scene().name(), SceneNames::Loading);
    EXPECT_EQ(Manager::CharacterIndex, 0) << "no press fights with fighter 0";
}

TEST_F(Selection, HeldEscapeLeavesForTheMenuKeepingTheFighter) {
    OpenSelection();
    Press("btns[3]");
    engine().input().keyboard.Set(gh::InputSource::Script, gh::KeyCode::Escape, true);
    Frames(1);
    EXPECT_EQ(scene().name(), SceneNames::MainMenu);
    EXPECT_EQ(Manager::CharacterIndex, 3);
}

TEST_F(Selection, UnknownFighterNumberChangesNothing) {
    OpenSelection();
    // The numbers just outside the valid 0 to 3, one at each end.
    for (int bad : {-1, 4}) {
        manager().OnCharacterButtonPress(bad);
        EXPECT_EQ(Manager::CharacterIndex, 0);
        EXPECT_EQ(Shown(), "X---");
        EXPECT_EQ(Free(), "-XXX");
        EXPECT_EQ(
            Count("log", "text", "Manager: no fighter " + std::to_string(bad) + "; the selection stays"), 1u);
    }
}

TEST_F(Selection, TheRunSummaryComesOnlyAfterAnEndedRunAndGoesWithAPick) {
    RunRecord::Begin("Kael"); // a run left half-way: the player went home
    OpenSelection();
    EXPECT_FALSE(Active(ObjectNames::runSummary));

    RunRecord::Begin("Kael");
    RunRecord::End();
    OpenSelection();
    EXPECT_TRUE(Active(ObjectNames::runSummary));
    Press("btns[2]");
    EXPECT_FALSE(Active(ObjectNames::runSummary));
}

} // namespace
