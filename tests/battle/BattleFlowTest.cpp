/*
 * Plays battles on a headless-style harness and checks what follows from each outcome: damage,
 * timer, panels, stage order, adverts, the tutorial and the run's summary. A test opens a battle,
 * presses OK on the instruction panel, ends bouts by writing the fighters' health, and then waits
 * for the panel that the outcome raises. The fixture's helpers chain these steps, and each expects
 * the state in which the one before it left the game. What happened is read from live objects,
 * from the engine's recorded events and from its log. Frames have to be run between a change and
 * its check wherever the game reacts in its update.
 */
#include <gtest/gtest.h>

#include "adverts/GameManager.h"
#include "adverts/watchvideo.h"
#include "battle/BannerControler.h"
#include "battle/BattleControler.h"
#include "combat/Fighter.h"
#include "common/GameNames.h"
#include "common/SettingsKeys.h"
#include "common/Stages.h"
#include "platform/animation/Animation.h"
#include "platform/core/Scene.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/UI.h"
#include "tests/support/GameHarness.h"

namespace {

// The helpers assert with gtest's fatal macros, which leave the helper but not the test that
// called it. After a failed helper the test therefore runs on, and its later failures may be mere
// consequences of the first one.
class Battle : public ::testing::Test {
  protected:
    // Null until Open has run, so a test must call Open before it uses any other helper.
    std::unique_ptr<GameHarness> game;

    // `character` decides the stage on which the run opens, and `ads` is the harness's description
    // of how the advert networks behave. On return the battle has run one frame and stands behind
    // its instruction panel.
    void Open(int character = 0, const std::string& ads = {}) {
        // Without this the assignment below would build the new harness first and destroy the old
        // one afterwards, so two would exist for a moment.
        game.reset(); // one engine at a time
        game = std::make_unique<GameHarness>(character, ads);
        game->Start(SceneNames::Battle);
        game->Frames(1);
    }
    // Looked up on every call, so it follows a scene change or a new Open, where a kept reference
    // would dangle. It dereferences the result unchecked and so needs a scene that holds a
    // BattleControler.
    BattleControler& bc() { return *game->scene().FindObjectOfType<BattleControler>(); }
    // Goes through the controller's current Player1 each time, because the fighter may be replaced
    // between bouts. It must be set, which is why WaitForInstruction also waits for it.
    Fighter& p1() { return *bc().Player1; }
    Fighter& p2() { return *bc().Player2; }
    // A null reference counts as not shown. It asks for the object's own flag, so a panel under a
    // hidden parent still counts as shown.
    bool Shown(const gh::Ref<gh::Object>& panel) { return panel && panel->activeSelf(); }
    float timeScale() { return game->engine().time().timeScale(); }

    /// OK on the instruction panel, then wait until both fighters take input.
    void Fight() {
        // Needs the instruction panel up and no tutorial due. With a tutorial pending the same
        // button opens its pages instead, and the fighters stay disabled.
        ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::instructionPannel, ObjectNames::StartOk})));
        // Enabled fighters alone are not enough: the opening banner must also have finished, or a
        // bout ended now would overlap its animation.
        ASSERT_TRUE(
            game->RunUntil([&] { return p1().enabled && p2().enabled && !bc().banner->isAnimating(); }));
    }
    // One frame with the key down lets the game see the press, and one with it up lets the next
    // tap count as a new press.
    void TapEscape() {
        game->engine().input().keyboard.Set(gh::InputSource::Script, gh::KeyCode::Escape, true);
        game->Frames(1);
        game->engine().input().keyboard.Set(gh::InputSource::Script, gh::KeyCode::Escape, false);
        game->Frames(1);
    }
    // Gives the object's bare name, not its path, so buttons that share a name on different panels
    // look the same here.
    std::string Focused() {
        const gh::Button* b = game->scene().System<gh::UISystem>().FocusedButton();
        return b ? b->object().name() : "none";
    }
    // Counts the recorded trigger events of that name, so a test can tell a banner triggered once
    // from one triggered on several frames.
    int BannerTriggers(const char* name) {
        int n = 0;
        for (auto& e : game->EventsOf("trigger"))
            if (e.FieldText("name") == name) ++n;
        return n;
    }
    /// Ends the running bout with the given health left on each side and waits for its outcome.
    void EndBout(float playerHealth, float opponentHealth) {
        // Writes the health directly, past the damage rules in Hurt, and lets one frame notice it.
        // The bout must be running, as the disabled player is the sign that it has ended. With 0
        // on both sides the bout counts as lost.
        p1().health = playerHealth;
        p2().health = opponentHealth;
        game->Frames(1);
        ASSERT_FALSE(p1().enabled);
    }
    void WaitForInstruction() {
        // Also waits for Player1, since p1() dereferences it and callers go straight on to the
        // fighters.
        ASSERT_TRUE(game->RunUntil([&] { return Shown(bc().instructionPannel) && bc().Player1; }));
    }
    /// Two lost bouts in a row on the current stage: the second one offers the skip.
    void LoseTwice() {
        // Starts from an instruction panel. The first loss has to wait for its fail panel, but the
        // second has the skip panel up after EndBout's single frame, so callers press its buttons
        // without waiting.
        Fight();
        EndBout(0, 100);
        ASSERT_TRUE(game->RunUntil([&] { return Shown(bc().failPannel); }));
        ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::failPannel, ObjectNames::gmRestart})));
        WaitForInstruction();
        Fight();
        EndBout(0, 100);
    }
    void WinBout() {
        // Fits only a stage's first win, which leads back to the instruction panel. The win that
        // completes the stage raises another panel, and the wait here would run out.
        Fight();
        EndBout(100, 0);
        WaitForInstruction();
    }
    /// Two won bouts, then on from the stage-cleared panel to the next stage.
    void ClearStage() {
        // Expects no win on the stage yet. It does not fit the run's last stage, where the
        // champion's panel comes up in place of the one awaited here.
        WinBout();
        Fight();
        EndBout(100, 0);
        ASSERT_TRUE(game->RunUntil([&] { return Shown(bc().successPannel); }));
        ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::successPannel, ObjectNames::gmRestart})));
        WaitForInstruction();
    }
};

// In IDLE a blow takes health and sets Hurt: 100 - 30 = 70. DEFEND, HURT and DEFENDHIT keep the
// health at 100 yet still set Hurt. A blow that uses up the health stops at 0 without the trigger:
// 20 - 30 gives 0, not -10, and 30 - 30 counts as used up too.
TEST_F(Battle, DamageRuleTable) {
    struct Case {
        FighterStates state;
        float health, damage, expected;
        bool hurtTrigger;
    };
    const Case cases[] = {
        {IDLE, 100, 30, 70, true},       {DEFEND, 100, 30, 100, true}, {HURT, 100, 30, 100, true},
        {DEFENDHIT, 100, 30, 100, true}, {ATTACK, 20, 30, 0, false},   {IDLE, 30, 30, 0, false},
        {IDLE, 0, 10, 0, false},
    };
    Open();
    Fighter& f = p1();
    auto* animator = f.GetComponent<gh::Animator>();
    for (const Case& c : cases) {
        // No frame runs inside the loop, so a trigger set by one case would still be set in the
        // next. The DEFENDHIT row, for one, would spoil the ATTACK row that expects none.
        animator->ResetTrigger(FighterParams::Hurt);
        f.SetCurrentState(c.state);
        f.health = c.health;
        f.Hurt(c.damage);
        EXPECT_FLOAT_EQ(f.health, c.expected) << c.state << " " << c.health;
        EXPECT_EQ(animator->IsTriggerSet(FighterParams::Hurt), c.hurtTrigger) << c.state << " " << c.health;
    }
    f.health = 30;
    f.SetCurrentState(IDLE);
    f.Hurt(30);
    EXPECT_FLOAT_EQ(f.HealthPercent(), 0);
}

TEST_F(Battle, DeadIsSetEveryFrameUntilTheDeadStateIsReported) {
    Open();
    Fight();
    p2().health = 0;
    game->Frames(1);
    int dead = 0;
    // Events are cleared before each frame so that a trigger is counted once. The loop ends when
    // the fighter reports DEAD, and the limit of 240 frames turns a state that never comes into a
    // failure instead of a hang.
    for (int i = 0; i < 240 && p2().currentState != DEAD; ++i) {
        game->ClearEvents();
        game->Frames(1);
        for (auto& e : game->EventsOf("trigger"))
            dead += e.FieldText("name") == FighterParams::Dead;
    }
    EXPECT_EQ(p2().currentState, DEAD);
    EXPECT_GE(dead, 1);
    // Starts from an empty record, so that any Dead trigger found after these three frames was
    // sent after the state had been reported.
    game->ClearEvents();
    game->Frames(3);
    for (auto& e : game->EventsOf("trigger"))
        EXPECT_NE(e.FieldText("name"), FighterParams::Dead);
}

TEST_F(Battle, OpeningWaitsBehindTheInstructionPanel) {
    Open();
    EXPECT_TRUE(Shown(bc().instructionPannel));
    EXPECT_FALSE(Shown(bc().cfpp));
    EXPECT_FLOAT_EQ(timeScale(), 0);
    EXPECT_FALSE(p1().enabled);
    EXPECT_FALSE(p2().GetComponent<gh::Animator>()->IsEnabled());
    // The time scale is 0, so however many frames pass, the bout's clock must still show its full
    // time.
    game->Frames(300);
    EXPECT_EQ(bc().RoundTime, kBoutSeconds);
    Fight();
    EXPECT_FLOAT_EQ(timeScale(), 1.5f);
    EXPECT_TRUE(Shown(bc().cfpp));
    EXPECT_TRUE(p2().GetComponent<gh::Animator>()->IsEnabled());
}

// The player wins only with strictly more health: 60 to 40 at time out is a win, while 50 to 50,
// and 0 to 0 in a knock-out, go to the opponent.
TEST_F(Battle, KnockOutsAndTimeOuts) {
    struct Case {
        float player, opponent;
        bool timeOut;
        const char* banner;
    };
    const Case cases[] = {
        {0, 50, false, BannerNames::ShowLoose}, {50, 0, false, BannerNames::ShowWin},
        {0, 0, false, BannerNames::ShowLoose},  {60, 40, true, BannerNames::ShowWin},
        {40, 60, true, BannerNames::ShowLoose}, {50, 50, true, BannerNames::ShowLoose},
    };
    for (const Case& c : cases) {
        Open();
        Fight();
        p1().health = c.player;
        p2().health = c.opponent;
        if (c.timeOut) {
            p2().enabled = false; // the opponent must not land a blow while the clock runs out
            // Leaves a single tick on the clock instead of playing the whole bout, and 200 frames
            // are the limit for that tick to come.
            bc().RoundTime = 1;
            ASSERT_TRUE(game->RunUntil([&] { return bc().RoundTime == 0; }, 200));
        } else {
            game->Frames(1);
        }
        // Exactly one: a banner triggered again on a later frame would fail here. Each case opens
        // a new battle, so the counts do not add up across the table.
        EXPECT_EQ(BannerTriggers(c.banner), 1) << c.player << " vs " << c.opponent << " " << c.timeOut;
        EXPECT_FALSE(p1().enabled);
        EXPECT_FALSE(p2().enabled);
    }
}

TEST_F(Battle, TimerStandsStillBehindThePausePanel) {
    Open();
    Fight();
    game->Frames(120);
    const int before = bc().RoundTime;
    EXPECT_LT(before, 100);
    // The key is released without a frame of its own. The 600 frames below take in the release, so
    // Escape is not seen as pressed again and the pause stays up.
    game->engine().input().keyboard.Set(gh::InputSource::Script, gh::KeyCode::Escape, true);
    game->Frames(1);
    game->engine().input().keyboard.Set(gh::InputSource::Script, gh::KeyCode::Escape, false);
    EXPECT_TRUE(Shown(bc().pausePannel));
    EXPECT_TRUE(p2().pause);
    // Many frames pass so that a clock that kept running would surely have dropped by a second or
    // more.
    game->Frames(600);
    EXPECT_EQ(bc().RoundTime, before);
    ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::pausePannel, ObjectNames::resume})));
    EXPECT_FLOAT_EQ(timeScale(), 1.5f);
    EXPECT_FALSE(p2().pause);
    game->Frames(120);
    EXPECT_LT(bc().RoundTime, before);
}

TEST_F(Battle, ThePanelRaisedLastIsInFrontAndOffersItsMainButton) {
    Open();
    auto& ui = game->scene().System<gh::UISystem>();
    // Asks the UI anew at each call, because the main button changes with the panel in front, and
    // gives the full path since gmRestart and others occur on several panels.
    auto mainButton = [&] {
        return ui.MainButton() ? ui.MainButton()->object().Path() : std::string("none");
    };
    EXPECT_EQ(mainButton(),
              ObjectNames::Path({ObjectNames::Panels, ObjectNames::instructionPannel, ObjectNames::StartOk}));
    Fight();
    EXPECT_EQ(mainButton(), "none") << "nothing to press in the fight";
    EndBout(0, 100);
    ASSERT_TRUE(game->RunUntil([&] { return Shown(bc().failPannel); }));
    EXPECT_EQ(mainButton(),
              ObjectNames::Path({ObjectNames::Panels, ObjectNames::failPannel, ObjectNames::gmRestart}));
    // The pause, raised over the lost bout's panel, comes in front of it.
    game->engine().input().keyboard.Set(gh::InputSource::Script, gh::KeyCode::Escape, true);
    game->Frames(1);
    game->engine().input().keyboard.Set(gh::InputSource::Script, gh::KeyCode::Escape, false);
    ASSERT_TRUE(Shown(bc().pausePannel));
    // The items come in drawing order, so the last one lies in front. It must belong to the pause
    // panel: rfind with position 0 finds the prefix only at the very start of the path.
    std::vector<gh::UIDrawItem> items;
    ui.CollectDrawItems(items);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back().object->Path().rfind(
                  ObjectNames::Path({ObjectNames::Panels, ObjectNames::pausePannel, ""}), 0),
              0u)
        << items.back().object->Path();
    EXPECT_EQ(mainButton(),
              ObjectNames::Path({ObjectNames::Panels, ObjectNames::pausePannel, ObjectNames::resume}));
    // Over a lost bout, Resume has no fight to return to. It closes both panels and leads on to
    // the refight, which begins behind the instruction panel.
    ui.MainButton()->Press();
    EXPECT_FALSE(Shown(bc().pausePannel));
    EXPECT_FALSE(Shown(bc().failPannel));
    WaitForInstruction();
}

// The text counts the wins still needed, so the first win turns it to 1 and leaves the stage at 2.
// The loss takes nothing away, so one more win is enough to reach stage 3, where the text is back
// at 2.
TEST_F(Battle, TwoWinsClearAStageALossBetweenKeepsTheWin) {
    Open(1);
    EXPECT_EQ(BattleControler::StageIndex, 2);
    WinBout();
    EXPECT_EQ(bc().wintext->text(), "1");
    EXPECT_EQ(BattleControler::StageIndex, 2);
    Fight();
    EndBout(0, 100);
    ASSERT_TRUE(game->RunUntil([&] { return Shown(bc().failPannel); }));
    EXPECT_FLOAT_EQ(timeScale(), 0);
    ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::failPannel, ObjectNames::gmRestart})));
    WaitForInstruction();
    EXPECT_FLOAT_EQ(p2().health, 100); // the refight restores the opponent
    Fight();
    EndBout(100, 0);
    ASSERT_TRUE(game->RunUntil([&] { return Shown(bc().successPannel); }));
    ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::successPannel, ObjectNames::gmRestart})));
    WaitForInstruction();
    EXPECT_EQ(BattleControler::StageIndex, 3);
    EXPECT_EQ(bc().counter, 1);
    EXPECT_EQ(bc().wintext->text(), "2");
}

// Refusing the skip does not restart the count. Losses one and two bring the first offer, and the
// third loss brings the next one at once, not after another pair.
TEST_F(Battle, SecondLossInARowOffersTheSkipAndNoOffersARefight) {
    Open();
    LoseTwice();
    EXPECT_TRUE(Shown(bc().skipPannel));
    EXPECT_FLOAT_EQ(timeScale(), 0);
    ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::skipPannel, ObjectNames::skipNo})));
    EXPECT_FALSE(Shown(bc().skipPannel));
    // The refight routine shows the fail panel for the lost bout, then sets up the refight.
    ASSERT_TRUE(game->RunUntil([&] { return Shown(bc().failPannel); }));
    ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::failPannel, ObjectNames::gmRestart})));
    WaitForInstruction();
    Fight();
    EndBout(0, 100);
    EXPECT_TRUE(Shown(bc().skipPannel)); // the loss count only resets on a win or a skip
}

// The run opens one stage after the character's own number and wraps round: with four stages,
// character 0 opens on stage 1 and character 3 on stage 0. Exactly one stage and its one enemy may
// be active.
TEST_F(Battle, FirstStageByCharacter) {
    for (int c = 0; c < kStageCount; ++c) {
        Open(c);
        const int stage = (c + 1) % kStageCount;
        EXPECT_EQ(BattleControler::StageIndex, stage);
        for (int i = 0; i < kStageCount; ++i) {
            EXPECT_EQ(bc().Stages[static_cast<std::size_t>(i)]->activeSelf(), i == stage) << c << " " << i;
            EXPECT_EQ(bc().Enemies[static_cast<std::size_t>(i)]->activeSelf(), i == stage) << c << " " << i;
        }
        EXPECT_EQ(bc().palayer1Instance->tag(), Tags::Player1);
        EXPECT_EQ(p1().playerType, Fighter::Player);
        EXPECT_EQ(p2().playerType, Fighter::AI);
    }
}

// A refight puts the opponent back on its stage's fixed place, with full health; stage 2's y is
// the single-precision -0.6500001, not -0.65.
TEST_F(Battle, ARefightPutsTheOpponentBackOnItsStagesPlace) {
    struct Case {
        int character; // whose run opens on the stage
        int stage;
        gh::Vec3 reset;
    };
    // Each row picks the character whose run opens on the wanted stage, so no stage has to be
    // cleared on the way there.
    static constexpr Case cases[] = {{3, 0, {60.6f, 100.6f, -315.1f}},
                                     {0, 1, {112.95f, -71.25f, 13.92f}},
                                     {1, 2, {62.38f, -0.6500001f, 11.44f}},
                                     {2, 3, {104.5f, -0.57f, 32.51f}}};
    for (const Case& c : cases) {
        Open(c.character);
        ASSERT_EQ(BattleControler::StageIndex, c.stage);
        Fight();
        // Leaves the opponent hurt at 40, so that the 100 checked below must come from the
        // refight's reset.
        EndBout(0, 40);
        ASSERT_TRUE(game->RunUntil([&] { return Shown(bc().failPannel); }));
        ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::failPannel, ObjectNames::gmRestart})));
        WaitForInstruction();
        const gh::Vec3 at = bc().Enemies[static_cast<std::size_t>(c.stage)]->transform().position();
        // Compared exactly on purpose. In single precision -0.6500001 and -0.65 lie two steps
        // apart, and EXPECT_FLOAT_EQ accepts up to four, so it could not tell them apart.
        EXPECT_EQ(at.x, c.reset.x) << c.stage;
        EXPECT_EQ(at.y, c.reset.y) << c.stage;
        EXPECT_EQ(at.z, c.reset.z) << c.stage;
        EXPECT_EQ(p2().health, 100) << c.stage;
    }
}

TEST_F(Battle, RewardedVideoOutcomes) {
    struct Case {
        const char* ads;
        bool skipsStage;
        const char* log;
    };
    // Only a finished video grants the skip. The other outcomes log their line and end on the fail
    // panel. The first row has no log text because that field is read only when the stage is not
    // skipped.
    const Case cases[] = {
        {"all-ready,VideoNetwork=Finished", true, nullptr},
        {"all-ready,VideoNetwork=Skipped", false, "Ad Skipped"},
        {"all-ready,VideoNetwork=Failed", false, "Ad failed"},
    };
    for (const Case& c : cases) {
        Open(0, c.ads);
        game->Frames(60); // the networks fill
        LoseTwice();
        ASSERT_TRUE(Shown(bc().skipPannel));
        // Taken before the press, since the index moves on once the skip is granted.
        const int stage = BattleControler::StageIndex;
        ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::skipPannel, ObjectNames::skipLevel})));
        // Time for the video to report its outcome and for the routine that follows to finish.
        // This is a fixed number of frames because the cases end on different panels.
        game->Frames(200);
        if (c.skipsStage) {
            // The next stage, wrapping from the last to 0. A skipped stage counts as passed just
            // as a cleared one does.
            EXPECT_EQ(BattleControler::StageIndex, (stage + 1) % kStageCount) << c.ads;
            EXPECT_EQ(bc().counter, 1) << c.ads;
            EXPECT_TRUE(Shown(bc().instructionPannel)) << c.ads;
        } else {
            auto logs = game->Logs();
            EXPECT_NE(std::find(logs.begin(), logs.end(), c.log), logs.end()) << c.ads;
            EXPECT_TRUE(Shown(bc().failPannel)) << c.ads;
            EXPECT_EQ(BattleControler::StageIndex, stage);
            // The fail panel leads on to a refight of the same stage.
            ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::failPannel, ObjectNames::gmRestart})));
            WaitForInstruction();
            EXPECT_FLOAT_EQ(p1().health, 100);
        }
    }
}

TEST_F(Battle, KeyedInterstitialStandsInForTheVideoAndGrantsTheSkipAtOnce) {
    Open(0, "all-ready,VideoNetwork=empty");
    game->Frames(60);
    auto* video = game->scene().FindObjectOfType<watchvideo>();
    ASSERT_NE(video, nullptr);
    Fight(); // the skip routine waits in game time, which the instruction panel holds still
    const int stage = BattleControler::StageIndex;
    // Called on the component itself, so no bouts have to be lost first to bring up the skip
    // panel.
    video->watchVideo();
    EXPECT_EQ(bc().wintext->text(), "2"); // the skip routine's first step ran within the call
    game->Frames(130);
    EXPECT_EQ(BattleControler::StageIndex, (stage + 1) % kStageCount);
    EXPECT_EQ(bc().counter, 1);
    // The stage would also move on after a rewarded video, so the events must show that it was the
    // keyed network's interstitial that stood in.
    bool keyedShown = false;
    for (auto& e : game->EventsOf("ad"))
        keyedShown |= e.FieldText("role") == "KeyedNetwork" && e.FieldText("op") == "showInterstitial";
    EXPECT_TRUE(keyedShown);
}

// With no advert ready the skip is not granted, but the player must not be stuck either: the fail
// panel comes up and its button leads to the refight.
TEST_F(Battle, NothingToWatchStillOffersAWayOn) {
    Open(0, "none-ready");
    LoseTwice();
    ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::skipPannel, ObjectNames::skipLevel})));
    game->Frames(5);
    EXPECT_TRUE(Shown(bc().failPannel));
    ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::failPannel, ObjectNames::gmRestart})));
    WaitForInstruction();
}

TEST_F(Battle, TutorialOncePerInstallation) {
    Open();
    // A stored 1 means that the tutorial is still due. Pressing StartOk shows its pages and writes
    // 0 straight away, before the player has read them.
    game->engine().settings().WriteInt(SettingsKeys::Tutorial, 1);
    ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::instructionPannel, ObjectNames::StartOk})));
    EXPECT_FALSE(Shown(bc().instructionPannel));
    EXPECT_FLOAT_EQ(timeScale(), 0);
    EXPECT_EQ(game->engine().settings().ReadInt(SettingsKeys::Tutorial), 0);
    // Press returns false once there is no such button to press, which ends the loop. The count is
    // therefore the number of pages.
    int presses = 0;
    while (game->Press(ObjectNames::tutorialOk))
        ++presses;
    EXPECT_EQ(presses, 4);
    EXPECT_FLOAT_EQ(timeScale(), 1.5f);
    int tutorialWrites = 0;
    for (auto& e : game->EventsOf("store"))
        tutorialWrites += e.FieldText("key") == SettingsKeys::Tutorial;
    EXPECT_EQ(tutorialWrites, 2); // ours, then the one StartOk made
    ASSERT_TRUE(game->RunUntil([&] { return p1().enabled; }));
    // Fight() does not fit here, as StartOk has already been pressed and the tutorial's last page
    // started the bout.
    EndBout(100, 0);
    WaitForInstruction();
    ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::instructionPannel, ObjectNames::StartOk})));
    EXPECT_FLOAT_EQ(timeScale(), 1.5f); // no tutorial the second time
}

TEST_F(Battle, StageClearAdvertsFollowTheCount) {
    Open(0, "all-ready");
    game->Frames(60);
    // Counts whole lines that equal the text, so "1" does not also match "Add1".
    auto loggedCount = [&](const std::string& line) {
        auto logs = game->Logs();
        return std::count(logs.begin(), logs.end(), line);
    };
    // The first stage cleared logs a count of 0 and shows the video network. The second logs 1 and
    // brings the automatic network's default advert instead.
    ClearStage();
    EXPECT_EQ(loggedCount("0"), 1);
    bool videoShown = false;
    for (auto& e : game->EventsOf("ad"))
        videoShown |= e.FieldText("role") == "VideoNetwork" && e.FieldText("op") == "show";
    EXPECT_TRUE(videoShown);
    ClearStage();
    EXPECT_EQ(loggedCount("1"), 1);
    EXPECT_EQ(loggedCount("Add1"), 1);
    bool autoShown = false;
    for (auto& e : game->EventsOf("ad"))
        autoShown |= e.FieldText("role") == "AutoNetwork" && e.FieldText("op") == "showDefaultAdvert";
    EXPECT_TRUE(autoShown);
}

TEST_F(Battle, HeldLClearsAStageForTheAdvertsOnlyWithDeveloperKeys) {
    struct Case {
        bool developerKeys;
        int clears; // one per frame the key is held
    };
    for (const Case c : {Case{false, 0}, Case{true, 3}}) {
        // The flag is static and outlives the harness, so it is set before each Open and put back
        // to false below, or later tests would run with developer keys on.
        GameManager::developerKeys = c.developerKeys;
        Open(0, "all-ready");
        game->Frames(60);
        Fight();
        // Drops what the advert networks recorded while they filled, so that only requests made
        // from here on are counted.
        game->ClearEvents();
        auto& keyboard = game->engine().input().keyboard;
        keyboard.Set(gh::InputSource::Script, gh::KeyCode::Letter('l'), true);
        game->Frames(3);
        keyboard.Set(gh::InputSource::Script, gh::KeyCode::Letter('l'), false);
        game->Frames(120); // past the advert's 1.5 seconds
        GameManager::developerKeys = false;
        auto logs = game->Logs();
        // Three held frames give three lines that all read "0", so the logged count does not move
        // on between these clears.
        EXPECT_EQ(std::count(logs.begin(), logs.end(), "0"), c.clears) << c.developerKeys;
        int stageClearAdverts = 0; // VideoWithKeyed asks the video network for its default placement
        for (auto& e : game->EventsOf("ad"))
            stageClearAdverts += e.FieldText("role") == "VideoNetwork" && e.FieldText("op") == "isReady" &&
                                 e.FieldText("arg") == "null";
        EXPECT_EQ(stageClearAdverts, c.clears) << c.developerKeys;
    }
}

TEST_F(Battle, TheSelectionSumsUpTheRunJustEnded) {
    Open(1, "all-ready,VideoNetwork=Finished");
    // The way from a lost bout's fail panel to the next instruction panel. The player is then
    // ready to fight the same stage again.
    auto refight = [&] {
        ASSERT_TRUE(game->RunUntil([&] { return Shown(bc().failPannel); }));
        ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::failPannel, ObjectNames::gmRestart})));
        WaitForInstruction();
    };
    // Cleared after a lost bout; skipped; cleared; skipped after the first offer was refused.
    Fight();
    EndBout(0, 100);
    refight();
    ClearStage();
    game->Frames(60); // the video has loaded
    LoseTwice();
    ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::skipPannel, ObjectNames::skipLevel})));
    WaitForInstruction();
    ClearStage();
    LoseTwice();
    ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::skipPannel, ObjectNames::skipNo})));
    refight();
    Fight();
    EndBout(0, 100);
    // The loss just before was the third in a row on this stage, so the offer refused earlier is
    // up again at once.
    ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::skipPannel, ObjectNames::skipLevel})));
    ASSERT_TRUE(game->RunUntil([&] { return game->scene().name() == SceneNames::CharacterSelection; }, 600));

    // Up before the screen's first frame has run.
    auto text = [&](const std::string& name) {
        return game->scene()
            .FindByPathSuffix(ObjectNames::Path({ObjectNames::runSummary, ""}) + name)
            .at(0)
            ->GetComponent<gh::Text>()
            ->text();
    };
    gh::Object& summary = *game->scene().FindByPathSuffix(ObjectNames::runSummary).at(0);
    EXPECT_TRUE(summary.activeSelf());
    // The sums follow from the steps above. Two ClearStage calls win 2 bouts each, which makes 4.
    // Losses are 1 before the first clear, 2 before the first skip, and 2 + 1 around the refused
    // offer, which makes 6.
    EXPECT_EQ(text("Fighter"), "Vyra");
    EXPECT_EQ(text("StagesCleared"), "2");
    EXPECT_EQ(text("StagesSkipped"), "2");
    EXPECT_EQ(text("BoutsWon"), "4");
    EXPECT_EQ(text("BoutsLost"), "6");
    ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::runSummary, ObjectNames::CloseSummary})));
    EXPECT_FALSE(summary.activeSelf());

    // Summed up once: coming back to the screen shows no summary.
    ASSERT_TRUE(game->engine().scenes().LoadNow(SceneNames::CharacterSelection));
    game->Frames(2);
    // Found anew, because `summary` refers to an object of the scene that was on screen before the
    // load.
    EXPECT_FALSE(game->scene().FindByPathSuffix(ObjectNames::runSummary).at(0)->activeSelf());
}

// Skipped stages count towards the end of the run. Character 2 opens on stage 3, the order wraps
// to 0, 1 and 2, and the fourth pass leaves the battle.
TEST_F(Battle, FourPassedStagesReturnToCharacterSelection) {
    Open(2, "all-ready,VideoNetwork=Finished");
    std::vector<int> stages{BattleControler::StageIndex};
    for (int pass = 0; pass < 4; ++pass) {
        // Waited on every pass, so that a video is loaded again before the next skip asks for one.
        game->Frames(60);
        LoseTwice();
        ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::skipPannel, ObjectNames::skipLevel})));
        // After the fourth pass no instruction panel comes, so waiting for one would fail.
        if (pass < 3) {
            WaitForInstruction();
            stages.push_back(BattleControler::StageIndex);
        }
    }
    ASSERT_TRUE(game->RunUntil([&] { return game->scene().name() == SceneNames::CharacterSelection; }, 600));
    EXPECT_EQ(stages, (std::vector<int>{3, 0, 1, 2}));
    // The battle plays at 1.5, and that speed must not be carried over into the selection screen.
    EXPECT_FLOAT_EQ(timeScale(), 1);
}

// A pause over a tutorial page goes back to that page, by either way back: no game time passes and
// the opponent stays still until the last page lets the fight go. Over the instruction panel, the
// pause's Resume starts the fight at once.
TEST_F(Battle, ResumeOverTheTutorialKeepsTheFightFrozen) {
    // Both buttons of the pause panel are tried over each of the four pages, as either could
    // wrongly let time run again.
    for (const char* back : {ObjectNames::resume, ObjectNames::gmRestart}) {
        for (int page = 0; page < 4; ++page) {
            Open();
            game->engine().settings().WriteInt(SettingsKeys::Tutorial, 1);
            ASSERT_TRUE(
                game->Press(ObjectNames::Path({ObjectNames::instructionPannel, ObjectNames::StartOk})));
            for (int i = 0; i < page; ++i)
                ASSERT_TRUE(game->Press(ObjectNames::tutorialOk));
            // The engine's scaled time, compared exactly below: even one frame at a time scale
            // above 0 would change it.
            const double before = game->engine().time().time();
            TapEscape();
            ASSERT_TRUE(Shown(bc().pausePannel));
            ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::pausePannel, back})));
            game->Frames(300);
            EXPECT_FALSE(Shown(bc().pausePannel)) << back << " page " << page;
            EXPECT_FLOAT_EQ(timeScale(), 0) << back << " page " << page;
            EXPECT_EQ(game->engine().time().time(), before) << back << " page " << page;
            EXPECT_EQ(bc().RoundTime, kBoutSeconds) << back << " page " << page;
            EXPECT_FALSE(gh::IsShownOnCanvas(*bc().cfpp)) << back << " page " << page;
            EXPECT_EQ(Focused(), ObjectNames::tutorialOk) << back << " page " << page;
            int presses = 0;
            while (game->Press(ObjectNames::tutorialOk))
                ++presses;
            // The pause neither skips nor repeats a page. Paused on page 2, after two presses,
            // there are 4 - 2 = 2 left.
            EXPECT_EQ(presses, 4 - page);
            EXPECT_FLOAT_EQ(timeScale(), 1.5f) << "the last page lets the fight go";
        }
    }
    Open();
    TapEscape();
    ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::pausePannel, ObjectNames::resume})));
    EXPECT_FALSE(Shown(bc().instructionPannel));
    EXPECT_FLOAT_EQ(timeScale(), 1.5f);
}

// The pause's advert-then-resume goes back to the fight at the speed of every other resume.
TEST_F(Battle, ResumeAfterTheAdvertRunsAtPlaySpeed) {
    Open(0, "all-ready");
    Fight();
    TapEscape();
    // On the pause panel this button leads back to the running fight, whereas on the fail panel
    // the button of the same name leads to a refight.
    ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::pausePannel, ObjectNames::gmRestart})));
    EXPECT_FLOAT_EQ(timeScale(), 1.5f);
    EXPECT_FALSE(p2().pause);
}

// With the focus ring in sight, the first arrow press on a panel that comes up moves it.
TEST_F(Battle, WithTheRingShownEveryArrowPressMovesIt) {
    Open();
    auto& ui = game->scene().System<gh::UISystem>();
    // The panel has a single button, so the press cannot move the focus and only brings the ring
    // into sight.
    ASSERT_TRUE(ui.MoveFocus({1, 0})); // shows the ring on the instruction panel's one button
    ASSERT_TRUE(ui.focusShown());
    Fight();
    // Pointers to members let one loop raise each panel through its own method and hide it again
    // through its own field. The last two names are the button focused when the panel appears and
    // the one reached by a single step to the right.
    struct Case {
        const char* panel;
        void (BattleControler::*show)();
        const gh::Ref<gh::Object> BattleControler::*field;
        std::string mainButton, afterRight;
    };
    using namespace ObjectNames;
    for (const Case& c :
         {Case{pausePannel, &BattleControler::showPause, &BattleControler::pausePannel, resume, gmRestart},
          Case{successPannel, &BattleControler::showSuccess, &BattleControler::successPannel, gmRestart,
               restart},
          Case{failPannel, &BattleControler::showFail, &BattleControler::failPannel, gmRestart, restart},
          Case{skipPannel, &BattleControler::showSkip, &BattleControler::skipPannel, skipLevel, skipNo},
          Case{championPannel, &BattleControler::showChampion, &BattleControler::championPannel, restart,
               chooseFighter}}) {
        (bc().*c.show)();
        // No frame is run after the panel is raised, so its main button must have the focus at
        // once.
        EXPECT_EQ(Focused(), c.mainButton) << c.panel;
        ui.MoveFocus({1, 0});
        EXPECT_EQ(Focused(), c.afterRight) << c.panel;
        (bc().*c.field)->SetActive(false);
    }
}

// Back closes the battle's rating dialog and the settings panel over the pause, and nothing else:
// the fight's own Escape still pauses it.
TEST_F(Battle, BackClosesTheDialogInFrontAndEscapeStillPauses) {
    Open();
    Fight();
    bc().Rateus();
    // The dialog takes this tap. Only the next one, with nothing left in front, reaches the fight
    // and pauses it.
    TapEscape();
    EXPECT_FALSE(Shown(bc().RateusCanvas));
    EXPECT_FALSE(Shown(bc().pausePannel)) << "Back went to the dialog";
    TapEscape();
    EXPECT_TRUE(Shown(bc().pausePannel));
    ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::pausePannel, ObjectNames::OpenSettings})));
    ASSERT_TRUE(game->scene().FindByPathSuffix(ObjectNames::settingsPanel).at(0)->activeSelf());
    // The settings lie over the pause, so this tap may close just them and must not also resume
    // the fight.
    TapEscape();
    EXPECT_FALSE(game->scene().FindByPathSuffix(ObjectNames::settingsPanel).at(0)->activeSelf());
    EXPECT_TRUE(Shown(bc().pausePannel));
    EXPECT_FLOAT_EQ(timeScale(), 0) << "the pause holds behind the settings";
}

// Clearing the run's last stage ends it as a champion: the champion's panel, with the run's summary,
// in place of the stage-cleared panel; the HUD stops counting wins; the selection has nothing more to tell.
TEST_F(Battle, TheRunsLastClearedStageEndsItAsAChampion) {
    for (const char* way : {ObjectNames::chooseFighter, ObjectNames::restart}) {
        // Character 3 opens on stage 0, so the loop below clears stages 0 to 2 and leaves stage 3
        // as the run's last.
        Open(3, "all-ready");
        for (int stage = 0; stage < kStageCount - 1; ++stage)
            ClearStage();
        // Played out by hand, since ClearStage waits for the stage-cleared panel, which must not
        // appear this time.
        WinBout();
        Fight();
        EndBout(100, 0);
        EXPECT_FALSE(bc().winsNeeded->activeInHierarchy()) << "no more wins are needed";
        ASSERT_TRUE(game->RunUntil([&] { return Shown(bc().championPannel); }));
        EXPECT_FALSE(Shown(bc().successPannel));
        EXPECT_FLOAT_EQ(timeScale(), 0);
        auto text = [&](const char* name) {
            return game->scene()
                .FindByPathSuffix(ObjectNames::Path({ObjectNames::championPannel, "Frame", name}))
                .at(0)
                ->GetComponent<gh::Text>()
                ->text();
        };
        // Four stages at two wins each make 8 bouts won, and none was lost on the way.
        EXPECT_EQ(text("StagesCleared"), "4");
        EXPECT_EQ(text("BoutsWon"), "8");
        EXPECT_EQ(text("BoutsLost"), "0");
        // Empties the record, so that the first scene event found below is the one caused by this
        // press.
        game->ClearEvents();
        ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::championPannel, way})));
        game->Frames(2);
        // Going through string_view compares the characters. Two plain character pointers would be
        // compared by address.
        if (way == std::string_view(ObjectNames::restart)) {
            // Play again: the same fighter's run anew, through the loading screen.
            auto scenes = game->EventsOf("scene");
            ASSERT_FALSE(scenes.empty());
            EXPECT_EQ(scenes.front().FieldText("name"), SceneNames::Loading);
            continue;
        }
        ASSERT_EQ(game->scene().name(), SceneNames::CharacterSelection);
        EXPECT_FLOAT_EQ(timeScale(), 1);
        // The champion's panel has already shown the run's figures, so the selection must not sum
        // them up a second time.
        EXPECT_FALSE(game->scene().FindByPathSuffix(ObjectNames::runSummary).at(0)->activeSelf());
    }
}

} // namespace
