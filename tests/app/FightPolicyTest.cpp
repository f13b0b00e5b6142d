/*
 * Feeds hand-made views of a fight to the fight policy, frame by frame, and checks where the stick
 * points and which button is held; the last test checks how a run's seed spreads its plans over
 * stages and bouts. A view is held still while only its clock moves, so the opponent never answers
 * what the policy does. The policy remembers what it saw, so a test that needs a past plays one
 * view first and then starts the next with its clock set to follow on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/FightPolicy.h"
#include "app/RunPlan.h"
#include "common/Fighters.h"
#include "common/GameNames.h"

namespace {

// Thirty of these make half a second, the usual length of an opening view in these tests.
constexpr double kFrameSeconds = 1.0 / 60;

FightView View(float gap, std::string_view opponentPose = FighterPoses::Idle,
               std::string_view playerPose = FighterPoses::Idle) {
    // The gap is signed: 3 puts the opponent at 13, to the player's right, and -2 puts it at 8,
    // behind a player who has walked past. Fields not set here keep their defaults.
    FightView v;
    v.playerX = 10;
    v.opponentX = 10 + gap;
    v.playerPose = playerPose;
    v.opponentPose = opponentPose;
    return v;
}

struct Decision {
    float horizontal;
    std::string button;
};

// Runs `frames` frames of the same view, the clock going on from `view.now`.
std::vector<Decision> Play(FightPolicy& policy, FightView view, BoutPlan plan, int frames) {
    // The view is a copy, so the caller's clock does not move; whoever plays a second view has to
    // set its time. The policy is a reference and does carry its memory over.
    std::vector<Decision> out;
    for (int i = 0; i < frames; ++i) {
        FightControls c = policy.Decide(view, plan);
        out.push_back({c.horizontal, std::string(c.button)});
        view.now += kFrameSeconds;
    }
    return out;
}

int Presses(const std::vector<Decision>& frames, const std::string& button) {
    int presses = 0;
    // Counts the frames where the button goes down, not those where it is held: slash, slash,
    // nothing, slash is two presses. A button held on the very first frame counts as one.
    for (std::size_t i = 0; i < frames.size(); ++i)
        presses += frames[i].button == button && (i == 0 || frames[i - 1].button != button);
    return presses;
}

TEST(FightPolicy, ClosesInAndWaitsBehindItsGuardWithinReach) {
    struct Case {
        float gap;
        float stick;        // on every frame
        const char* button; // held on every frame
    };
    const Case cases[] = {
        {6, 1, ""},               // walking in, nothing to press yet
        {3, 0, Controls::Defend}, // in reach of a fresh opponent: guard, wait for its rest
        {-2, -1, ""},             // pushed past the opponent: walk back to face it
    };
    for (const Case& c : cases) {
        // A new policy for each case, so no guard or walk carries over from the case before.
        FightPolicy policy(7);
        for (const Decision& f : Play(policy, View(c.gap), BoutPlan::Win, 120)) {
            EXPECT_EQ(f.horizontal, c.stick) << c.gap;
            EXPECT_EQ(f.button, c.button) << c.gap;
        }
    }
}

TEST(FightPolicy, StrikesWithTapsAThumbCouldMakeWhileTheOpponentRests) {
    FightPolicy policy(7);
    // The opponent's slash against a raised guard comes first, because an idle opponent that has
    // not just swung is met with a guard and not with taps.
    Play(policy, View(3, FighterPoses::swordVerticalSlash, FighterPoses::Defend), BoutPlan::Win, 30);
    FightView resting = View(3);
    // Takes up the clock where the thirty frames above left it, at 0.5 seconds.
    resting.now = 30 * kFrameSeconds;
    auto frames = Play(policy, resting, BoutPlan::Win, 120);
    int taps = 0;
    for (std::size_t i = 0; i < frames.size(); ++i)
        taps += frames[i].button == Controls::Slash && (i == 0 || frames[i - 1].button != Controls::Slash);
    // A tap is a short hold with a release after it: every press is a new edge.
    EXPECT_GE(taps, 10);
    // Over 120 frames the bounds allow a press every 6 to 12 frames, or five to ten a second.
    EXPECT_LE(taps, 20);
}

TEST(FightPolicy, ThrowsABoltFromAfarWhenItsMeterIsFullThenWaitsBeforeTheNext) {
    for (bool ready : {true, false}) {
        FightPolicy policy(3);
        FightView far = View(14);
        // Stays as set for all 240 frames, so the wait between two bolts is the policy's own and
        // not a meter filling up.
        far.boltReady = ready;
        auto frames = Play(policy, far, BoutPlan::Win, 240); // four seconds
        EXPECT_EQ(frames[0].button, ready ? Controls::Kick : "") << ready;
        EXPECT_EQ(Presses(frames, Controls::Kick), ready ? 2 : 0) << "the second after the cool-down";
        EXPECT_EQ(frames[30].horizontal, 1) << "walks in between bolts";
    }
}

TEST(FightPolicy, GuardsAfterAReactionWhileASwingOrABoltCanLand) {
    struct Case {
        FightView view;
        bool guards;
    };
    // The opponent is idle in both bolt views and equally far away, so only the bolt's value can
    // make the difference between guarding and not.
    FightView bolt = View(8);
    bolt.incomingBolt = 3;
    FightView farBolt = View(8);
    farBolt.incomingBolt = 12;
    const Case cases[] = {
        {View(4.5f, FighterPoses::swordHorizontalSlash), true},
        {View(5, FighterPoses::Launcher), true},
        {View(12, FighterPoses::swordVerticalSlash), false}, // too far to reach the player
        {bolt, true},
        {farBolt, false},
    };
    for (const Case& c : cases) {
        FightPolicy policy(1);
        auto frames = Play(policy, c.view, BoutPlan::Win, 30);
        EXPECT_NE(frames[0].button, Controls::Defend) << "a player needs a moment to react";
        // Frame 29 is nearly half a second in, long enough for the reaction to be over; by then
        // the guard is either up or not coming.
        EXPECT_EQ(frames[29].button == Controls::Defend, c.guards) << c.view.opponentPose;
    }
    // Out of reach, the guard stays up a moment after the swing, then the player walks in again.
    FightPolicy policy(1);
    Play(policy, View(5, FighterPoses::swordHorizontalSlash), BoutPlan::Win, 30);
    FightView after = View(5);
    // Continues from 0.5 seconds. Frame 5 is then less than a tenth of a second after the swing,
    // with the guard still up, and frame 59 almost a full second after it.
    after.now = 30 * kFrameSeconds;
    auto frames = Play(policy, after, BoutPlan::Win, 60);
    EXPECT_EQ(frames[5].button, Controls::Defend);
    EXPECT_EQ(frames[59].button, "");
    EXPECT_EQ(frames[59].horizontal, 1);
}

TEST(FightPolicy, FollowsAHorizontalSlashWithOneMore) {
    FightPolicy policy(5);
    FightView v = View(3, FighterPoses::Idle, FighterPoses::swordHorizontalSlash);
    std::vector<Decision> frames;
    // The time within the player's pose is set by hand, while the clock moves one frame a step. At
    // 0.1 and 0.2 it is too early to follow up, 0.32 brings the press, and the later times must
    // not bring another.
    for (float t : {0.1f, 0.2f, 0.32f, 0.36f, 0.4f, 0.45f, 0.5f, 0.55f, 0.6f}) {
        v.playerPoseTime = t;
        FightControls c = policy.Decide(v, BoutPlan::Win);
        frames.push_back({c.horizontal, std::string(c.button)});
        v.now += kFrameSeconds;
    }
    EXPECT_EQ(frames[0].button, "");
    EXPECT_EQ(frames[1].button, "");
    EXPECT_EQ(frames[2].button, Controls::Slash);
    EXPECT_EQ(Presses(frames, Controls::Slash), 1);
}

TEST(FightPolicy, EachPlanPlaysItsWay) {
    // Yield walks in and never presses; Stall only guards; Edge guards once ahead and fights while behind.
    FightPolicy yield(2);
    // The opponent is swinging in both views, so an empty button shows that this plan does not
    // even guard.
    auto walk = Play(yield, View(7, FighterPoses::swordHorizontalSlash), BoutPlan::Yield, 60);
    auto stand = Play(yield, View(3, FighterPoses::swordHorizontalSlash), BoutPlan::Yield, 60);
    for (auto& f : walk)
        EXPECT_TRUE(f.horizontal == 1 && f.button.empty());
    for (auto& f : stand)
        EXPECT_TRUE(f.horizontal == 0 && f.button.empty());

    FightPolicy stall(2);
    for (auto& f : Play(stall, View(3), BoutPlan::Stall, 60))
        EXPECT_EQ(f.button, Controls::Defend);

    // After the opponent's double slash, the moment to cut.
    FightView ahead = View(3);
    ahead.opponentHealth = 0.9f;
    FightView behind = View(3);
    behind.playerHealth = 0.8f;
    for (FightView* view : {&ahead, &behind}) {
        // The same seed and the same opening for both, so the health alone decides between
        // guarding and striking.
        FightPolicy edge(2);
        Play(edge, View(3, FighterPoses::swordVerticalSlash, FighterPoses::Defend), BoutPlan::Edge, 30);
        view->now = 30 * kFrameSeconds;
        auto frames = Play(edge, *view, BoutPlan::Edge, 60);
        if (view == &ahead) {
            for (auto& f : frames)
                EXPECT_EQ(f.button, Controls::Defend);
        } else {
            EXPECT_GE(Presses(frames, Controls::Slash), 2);
        }
    }
}

TEST(FightPolicy, CutsQuicklyWhileTheOpponentRestsAfterItsDoubleSlashAndOnlyThen) {
    // Half a second of the opponent's swing up close, guarded; past the guard's linger the
    // opponent resting after a double slash gets quick slashes, any other keeps the guard up.
    for (bool afterDoubleSlash : {false, true}) {
        // Several seeds, so the result does not hang on one policy's random choices.
        for (std::uint64_t seed = 1; seed <= 8; ++seed) {
            FightPolicy policy(seed);
            Play(policy,
                 View(3, afterDoubleSlash ? FighterPoses::swordVerticalSlash : FighterPoses::Launcher,
                      FighterPoses::Defend),
                 BoutPlan::Win, 30);
            FightView close = View(3);
            // The opening ended at 0.5 seconds; jumping to 1.0 skips the time in which the guard
            // would still be up from the swing.
            close.now = 1.0;
            auto frames = Play(policy, close, BoutPlan::Win, 90);
            EXPECT_EQ(Presses(frames, Controls::Launcher), 0) << seed;
            if (afterDoubleSlash)
                EXPECT_GE(Presses(frames, Controls::Slash), 3) << seed;
            else
                EXPECT_EQ(frames[89].button, Controls::Defend) << seed;
        }
    }
}

TEST(FightPolicy, TheFixedLoopSlashesTwiceThenThrowsItsBoltAndNeverGuards) {
    FightPolicy policy(3);
    std::vector<std::string> taps;
    // Kept outside the helper so that a button held from one step into the next counts once. A
    // frame with no button clears it, so the same button pressed again after a release counts
    // again.
    std::string held;
    auto step = [&](FightView v, int frames) {
        for (auto& f : Play(policy, v, BoutPlan::Loop, frames)) {
            if (!f.button.empty() && f.button != held) taps.push_back(f.button);
            held = f.button;
        }
    };
    EXPECT_EQ(Play(policy, View(7), BoutPlan::Loop, 1)[0].horizontal, 1); // walks in
    step(View(3, FighterPoses::swordHorizontalSlash), 1); // the opponent swings: the loop strikes anyway
    FightView swing = View(3, FighterPoses::swordHorizontalSlash, FighterPoses::swordHorizontalSlash);
    // Early in the first slash, then at 0.35 later in it; the views after that show the second
    // slash and the player back at rest. Together they walk the policy once round its loop.
    swing.playerPoseTime = 0.1f;
    step(swing, 6);
    swing.playerPoseTime = 0.35f;
    step(swing, 8);
    step(View(3, FighterPoses::Idle, FighterPoses::swordVerticalSlash), 8);
    step(View(3), 1);
    EXPECT_EQ(taps, (std::vector<std::string>{Controls::Slash, Controls::Slash, Controls::Kick}));
}

TEST(RunPlan, GivesInOnOneStageAndPlaysForTimeOnAnother) {
    bool givenUpSeen[kStageCount] = {}, timedSeen[kStageCount] = {};
    for (std::uint64_t seed = 0; seed < 64; ++seed) {
        RunPlan plan(seed);
        const int g = plan.givenUpStage(), t = plan.timedStage();
        // Stops the test before the two numbers are used as array indices below. The stages must
        // differ, as one stage cannot follow both plans.
        ASSERT_TRUE(IsStage(g) && IsStage(t) && g != t) << seed;
        givenUpSeen[g] = timedSeen[t] = true;
        for (int stage = 0; stage < kStageCount; ++stage) {
            std::vector<BoutPlan> bouts;
            bouts.reserve(4);
            for (int bout = 0; bout < 4; ++bout)
                bouts.push_back(plan.ForBout(stage, bout));
            const std::vector<BoutPlan> expected =
                stage == g   ? std::vector{BoutPlan::Yield, BoutPlan::Stall, BoutPlan::Win, BoutPlan::Win}
                : stage == t ? std::vector{BoutPlan::Yield, BoutPlan::Edge, BoutPlan::Win, BoutPlan::Win}
                             : std::vector{BoutPlan::Win, BoutPlan::Win, BoutPlan::Win, BoutPlan::Win};
            EXPECT_EQ(bouts, expected) << "seed " << seed << " stage " << stage;
        }
        // The seed wraps round the list of looks: with four of them, seed 6 would give character
        // 2.
        EXPECT_EQ(RunPlan::CharacterFor(seed), static_cast<int>(seed % kFighterLooks.size()));
    }
    // Over the 64 seeds each stage has to turn up in both roles at least once.
    for (int s = 0; s < kStageCount; ++s)
        EXPECT_TRUE(givenUpSeen[s] && timedSeen[s]) << "seeds vary the plan: " << s;
}

} // namespace
