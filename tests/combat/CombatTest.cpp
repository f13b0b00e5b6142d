/*
 * Drives the battle scene, and two small scenes, through a game harness and checks fight rules:
 * damage, input thresholds, the opponent's choices, meters, blow strings, camera and HUD. Tests on
 * the fixture first call Open, which builds a fresh game showing the instruction panel; those that
 * need a running bout then call Fight, which dismisses the panel and waits out the banner. From
 * there a test either calls a component method directly, such as a trigger callback with a
 * hand-picked fighter state, or scripts the touch controls and runs frames. Results are read from
 * live components or from the harness's event log, which keeps growing, so counts need a cleared
 * log or a baseline.
 */
#include <gtest/gtest.h>

#include <set>

#include "battle/BannerControler.h"
#include "battle/BattleControler.h"
#include "battle/FightGauges.h"
#include "battle/HUDControler.h"
#include "combat/BlowFeedback.h"
#include "combat/BlowString.h"
#include "combat/Destroy.h"
#include "combat/Fighter.h"
#include "combat/FighterCamera.h"
#include "combat/HitBox.h"
#include "combat/SpecialAttack.h"
#include "combat/SpecialMeter.h"
#include "combat/StateBehaviour.h"
#include "combat/Teleportation.h"
#include "common/Fighters.h"
#include "common/GameNames.h"
#include "content/FighterRig.h"
#include "platform/animation/Animation.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/visuals/Particles.h"
#include "platform/visuals/PoseHold.h"
#include "platform/visuals/SkinnedMesh.h"
#include "platform/visuals/Visuals.h"
#include "tests/support/GameHarness.h"

namespace {

// Holds one harness and short accessors into its scene. The accessors dereference what they find
// without a check, so Open must have run before any of them is used.
class Combat : public ::testing::Test {
  protected:
    // Null until Open runs. It owns the whole game, so references obtained through the accessors
    // die with it.
    std::unique_ptr<GameHarness> game;

    // May be called several times in one test, as the table-driven tests do for a clean game per
    // row. Fighter, animator and other references taken before the call are dangling after it and
    // must be fetched again.
    void Open(int character = 0) {
        // Tears the old game down before the new one is built, so that two games never exist side
        // by side; assigning alone would construct the second while the first still lives.
        game.reset();
        game = std::make_unique<GameHarness>(character, "none-ready");
        game->Start(SceneNames::Battle);
        // One frame lets the freshly loaded scene run before a test looks into it. The instruction
        // panel is still up at this point.
        game->Frames(1);
    }
    BattleControler& bc() { return *game->scene().FindObjectOfType<BattleControler>(); }
    // Goes through the controller on each call, so after a fighter is replaced the next call gives
    // whatever the controller then points to, while a stored reference would still name the old
    // one.
    Fighter& p1() { return *bc().Player1; }
    Fighter& p2() { return *bc().Player2; }
    gh::Animator& anim(Fighter& f) { return *f.GetComponent<gh::Animator>(); }
    gh::TouchControls& touch() { return game->engine().input().touch; }
    // Needs Open first. A failed ASSERT in here returns from this helper alone, so the failure is
    // recorded but the calling test carries on with its next line.
    void Fight() {
        ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::instructionPannel, ObjectNames::StartOk})));
        // Both conditions matter: the player's script must be switched on and the opening banner
        // must have finished, or scripted input would meet a bout that has not begun.
        ASSERT_TRUE(game->RunUntil([&] { return p1().enabled && !bc().banner->isAnimating(); }));
    }
    // Counts logged spawns whose path is exactly the given name. It covers the log as it stands,
    // so callers subtract an earlier count, clear the log first, or use a name that nothing has
    // spawned before.
    int Spawned(const std::string& name) {
        int n = 0;
        for (auto& e : game->EventsOf("spawn"))
            n += e.FieldText("path") == name;
        return n;
    }
    // Picks the fighter's first hit box named "BladeHit" and falls back to the first box of any
    // name. The fighter must carry at least one hit box, since front() on an empty vector is
    // undefined.
    HitBox& Blade(Fighter& f) {
        std::vector<HitBox*> boxes;
        f.object().GetComponentsInChildren(boxes);
        for (HitBox* b : boxes)
            if (b->AttackName == "BladeHit") return *b;
        return *boxes.front();
    }
    gh::Collider& Capsule(Fighter& f) { return *f.GetComponent<gh::CapsuleCollider>(); }
    // The mean colour the figure's surface is sculpted in.
    static gh::Color FigureColour(const Fighter& f) {
        // Sums each channel over the mesh's vertices and divides by their number; alpha is fixed
        // at 1. A figure with no skin or no mesh counts as black, so two such figures would
        // compare equal.
        const auto* skin = f.GetComponent<gh::SkinnedMeshRenderer>();
        gh::Color mean{0, 0, 0, 1};
        if (!skin || !skin->mesh()) return mean;
        for (const gh::SkinnedVertex& v : skin->mesh()->vertices)
            mean = {mean.r + v.color.r, mean.g + v.color.g, mean.b + v.color.b, 1};
        const auto n = static_cast<float>(skin->mesh()->vertices.size());
        return {mean.r / n, mean.g / n, mean.b / n, 1};
    }
};

// Calls the blade's trigger callback by hand, so neither physics nor animation decides the
// outcome: only the two states set in each row do. The last row shows a guard cancelling what
// would otherwise be a valid attack.
TEST_F(Combat, HitBoxDealsDamageOnlyWhileItsOwnerAttacksAnother) {
    struct Case {
        FighterStates owner, target;
        bool damage;
    };
    const Case cases[] = {{ATTACK, IDLE, true},   {CROUCHSLASH, IDLE, true},  {SPECIAL, IDLE, true},
                          {LAUNCHER, IDLE, true}, {WALKFORWARD, IDLE, false}, {IDLE, IDLE, false},
                          {DEFEND, IDLE, false},  {HURT, IDLE, false},        {ATTACK, DEFEND, false}};
    Open();
    for (const Case& c : cases) {
        p1().SetCurrentState(c.owner);
        p2().SetCurrentState(c.target);
        // Restored for each row, because the check is merely whether health fell below 100 and a
        // hit from an earlier row would otherwise count for this one.
        p2().health = 100;
        Blade(p1()).OnTriggerEnter(Capsule(p2()));
        EXPECT_EQ(p2().health < 100, c.damage) << c.owner << " on " << c.target;
    }
    p1().SetCurrentState(ATTACK);
    p1().health = 100;
    // The owner is attacking here, so its state alone would allow damage; being struck by its own
    // blade is what rules it out.
    Blade(p1()).OnTriggerEnter(Capsule(p1()));
    EXPECT_FLOAT_EQ(p1().health, 100); // its own fighter
    // A fighter that carries neither fighter tag is not struck.
    p2().SetCurrentState(IDLE);
    p2().health = 100;
    // State and target are those of a row that does deal damage, so the missing tag is the only
    // difference.
    p2().object().SetTag("Untagged");
    Blade(p1()).OnTriggerEnter(Capsule(p2()));
    EXPECT_FLOAT_EQ(p2().health, 100);
}

// Damage and the hit effect follow separate rules: two blows some 0.2 s apart both take health,
// but the second shows no effect of its own.
TEST_F(Combat, TwoHitsApartDealTwiceAndShowOneEffect) {
    Open();
    Fight();
    // With its script off the opponent makes no moves of its own during the frames between the two
    // blows.
    p2().enabled = false;
    p1().SetCurrentState(ATTACK);
    p2().SetCurrentState(IDLE);
    // A baseline, since the log already holds whatever was spawned while the bout opened.
    const int before = Spawned("HitEffect");
    Blade(p1()).OnTriggerEnter(Capsule(p2()));
    game->Frames(8); // about 0.2 s at the fight's speed
    // The frames in between let the animators move the states on, so the attacker's state has to
    // be set again or the second contact might deal nothing.
    p1().SetCurrentState(ATTACK);
    p2().SetCurrentState(IDLE); // out of the stagger the first hit began
    Blade(p1()).OnTriggerEnter(Capsule(p2()));
    EXPECT_FLOAT_EQ(p2().health, 100 - 2 * kFighterLooks[0].slashDamage);
    EXPECT_EQ(Spawned("HitEffect") - before, 1);
}

// The bolt must ignore the fighter that cast it, yet not live for ever when it meets nobody.
TEST_F(Combat, ProjectilePassesItsCasterAndDiesAtItsLifetime) {
    Open();
    Fight();
    auto impact = MakeSparkEffect("Impact", {1, 1, 1, 1}, true, 4, 0.2f);
    auto tmpl = MakeProjectile(kFighterLooks[0], false, impact);
    // Spawned from the template at a height of 50, far above the fighters, so that nothing but the
    // hand-made contact below can end it before its lifetime.
    gh::Object& shot = game->scene().Spawn(*tmpl, {0, 50, 0}, gh::Quat::Identity());
    // A tracking reference that turns false once the object is gone, so it can be tested after
    // destruction where the plain reference could not.
    gh::Ref<gh::Object> ref(&shot);
    auto* attack = shot.GetComponent<SpecialAttack>();
    attack->Caster = &p1();
    game->Frames(1);
    attack->OnCollisionEnter(Capsule(p1()));
    // Removal takes effect as a frame ends, so a frame has to pass before survival proves
    // anything.
    game->Frames(1);
    EXPECT_TRUE(ref);
    const double born = game->engine().time().time();
    ASSERT_TRUE(game->RunUntil([&] { return !ref; }, 600));
    // The clock is read two frames after the spawn. With 8 frames lasting about 0.2 s, two take
    // about 0.05 s, which is the allowance under the 2 second lifetime. The upper bound is the
    // 600-frame limit of the wait.
    EXPECT_GT(game->engine().time().time() - born, 2 - 0.05);
}

// A guard stops the damage but not the bolt: contact still uses it up and shows the impact effect.
TEST_F(Combat, ProjectileHittingADefenderIsDestroyedAndShowsItsEffect) {
    Open();
    Fight();
    auto tmpl =
        MakeProjectile(kFighterLooks[0], false, MakeSparkEffect("Impact", {1, 1, 1, 1}, true, 4, 0.2f));
    gh::Object& shot = game->scene().Spawn(*tmpl, {0, 50, 0}, gh::Quat::Identity());
    gh::Ref<gh::Object> ref(&shot);
    shot.GetComponent<SpecialAttack>()->Caster = &p1();
    p2().SetCurrentState(DEFEND);
    shot.GetComponent<SpecialAttack>()->OnCollisionEnter(Capsule(p2()));
    EXPECT_FLOAT_EQ(p2().health, 100);
    // The effect is spawned within the callback itself, so it is already logged before any frame
    // runs; the bolt's own removal waits for the end of the frame below.
    EXPECT_EQ(Spawned("Impact"), 1);
    game->Frames(1);
    EXPECT_FALSE(ref);
}

// Calls the hook's enter, update and exit by hand with a made-up state record, so the normalised
// time can be placed exactly on either side of the window in which the slash effect starts.
TEST_F(Combat, StateHookReportsSpawnsAndShowsTheSlashEffectInItsWindowOnly) {
    Open();
    StateBehaviour hook;
    hook.animationState = DEFEND;
    hook.ParticleYrot = 90;
    hook.ParticleYrot2 = -45;
    hook.Effect = MakeSparkEffect("Sparks", {1, 1, 1, 1}, false, 4, 0.2f);
    gh::StateInfo info{0, FighterPoses::swordVerticalSlash, 0, 0.6f, false};
    hook.OnStateEnter(anim(p1()), info, 0);
    EXPECT_EQ(p1().currentState, DEFEND);
    auto* sparks = game->scene().FindObjectOfType<gh::ParticleEffect>();
    ASSERT_NE(sparks, nullptr);
    // The authored angle is in degrees and the effect holds radians; 0.017453292 is pi / 180, so
    // 90 becomes about 1.5708. The player's fighter uses the first of the two angles.
    EXPECT_NEAR(sparks->startRotation().y, 90 * 0.017453292f, 1e-6);
    struct Step {
        float t;
        bool playing;
    };
    // The effect starts somewhere between 0.2 and 0.3 of the pose; the test brackets that point
    // without fixing it.
    for (Step s : {Step{0.2f, false}, Step{0.3f, true}}) {
        info.normalizedTime = s.t;
        hook.OnStateUpdate(anim(p1()), info, 0);
        EXPECT_EQ(sparks->isPlaying(), s.playing) << s.t;
    }
    // Stopped by hand so that a playing effect in the checks below could only mean that the hook
    // had started it again.
    sparks->Stop();
    for (float t : {0.6f, 1.35f}) { // past the window, and the same window on a later pass
        info.normalizedTime = t;
        hook.OnStateUpdate(anim(p1()), info, 0);
        EXPECT_FALSE(sparks->isPlaying()) << t;
    }
    // Same hook and same effect, but another pose name: the window belongs to the slash pose and
    // not to time alone.
    info.name = FighterPoses::Idle;
    info.normalizedTime = 0.4f;
    hook.OnStateUpdate(anim(p1()), info, 0);
    EXPECT_FALSE(sparks->isPlaying());
    // The opponent takes the second rotation set.
    StateBehaviour other; // each hook object caches the fighter it first ran on
    other.ParticleYrot = 90;
    other.ParticleYrot2 = -45;
    other.Effect = hook.Effect;
    // Leaving the state gives up the first hook's effect copy, and the frame run below completes
    // its removal. Without both steps the search would find two objects named "Sparks".
    hook.OnStateExit(anim(p1()), info, 0);
    other.OnStateEnter(anim(p2()), info, 0);
    game->Frames(1);
    std::vector<gh::ParticleEffect*> effects;
    game->scene().ForEachObject([&](gh::Object& o) {
        if (auto* fx = o.GetComponent<gh::ParticleEffect>(); fx && o.name() == "Sparks")
            effects.push_back(fx);
    });
    ASSERT_EQ(effects.size(), 1u); // the first hook's copy went with its exit
    // The second fighter takes ParticleYrot2: -45 degrees is about -0.7854 radians.
    EXPECT_NEAR(effects[0]->startRotation().y, -45 * 0.017453292f, 1e-6);
}

// Runs the input method directly and reads the animator's parameters straight after, with no frame
// in between that could let the animator act on them.
TEST_F(Combat, HumanInputThresholds) {
    Open();
    Fighter& f = p1();
    gh::Animator& a = anim(f);
    // Sampling has to come between setting the axes and HumanInput, because the fighter reads the
    // sampled input and not the raw touch values.
    auto input = [&](float h, float v) {
        touch().SetAxis(gh::InputSource::Script, Controls::Horizontal, h);
        touch().SetAxis(gh::InputSource::Script, Controls::Vertical, v);
        game->engine().input().Sample();
        f.HumanInput();
    };
    struct Case {
        float h;
        bool forward, back;
    };
    // Half a stick does nothing and 0.9 walks, in both directions, so the threshold lies between
    // those values. The closing zero row shows that a walk flag is cleared again when the stick is
    // centred.
    for (Case c : {Case{0.5f, false, false}, Case{0.9f, true, false}, Case{-0.5f, false, false},
                   Case{-0.9f, false, true}, Case{0, false, false}}) {
        input(c.h, 0);
        EXPECT_EQ(a.GetBool(FighterParams::WalkForward), c.forward) << c.h;
        EXPECT_EQ(a.GetBool(FighterParams::WalkBack), c.back) << c.h;
    }
    auto* capsule = f.GetComponent<gh::CapsuleCollider>();
    // Remembered so that the check after the crouch proves the capsule gets its original height
    // back, whatever that is for this fighter.
    const float standing = capsule->height();
    input(0, -0.5f);
    EXPECT_TRUE(a.GetBool(FighterParams::Crouch));
    EXPECT_FLOAT_EQ(capsule->height(), f.CapsuleCrouchHeight);
    EXPECT_FLOAT_EQ(capsule->center().y, f.CapsuleYCrouch);
    input(0, 0);
    EXPECT_FALSE(a.GetBool(FighterParams::Crouch));
    EXPECT_FLOAT_EQ(capsule->height(), standing);

    // Defend: held with the stick neutral stays on; released while the stick is back it stays on.
    touch().SetButton(gh::InputSource::Script, Controls::Defend, true);
    input(0, 0);
    EXPECT_TRUE(a.GetBool(FighterParams::Defend));
    // The stick goes back while the button is still held, and only then is the button released.
    // The guard outlives the release as long as the stick stays back, and centring the stick ends
    // it.
    input(-0.9f, 0);
    touch().SetButton(gh::InputSource::Script, Controls::Defend, false);
    input(-0.9f, 0);
    EXPECT_TRUE(a.GetBool(FighterParams::Defend));
    input(0, 0);
    EXPECT_FALSE(a.GetBool(FighterParams::Defend));
}

// Guards against two faults in movement by velocity: speed that piles up frame after frame, and
// speed that remains once the stick is let go.
TEST_F(Combat, AWalkKeepsABoundedPaceAndEndsWithTheStick) {
    Open();
    Fight();
    p2().enabled = false;
    anim(p2()).SetBool(FighterParams::WalkForward, false); // a standing opponent, out of the way
    // The opponent stands on the player's high x side, so a stick at -1 walks away from it and no
    // contact disturbs the pace. The velocity is therefore expected to be negative, between -8 and
    // -1.
    touch().SetAxis(gh::InputSource::Script, Controls::Horizontal, -1);
    game->Frames(40);
    const float pace = p1().body()->velocity().x;
    EXPECT_LT(pace, -1);
    EXPECT_GT(pace, -8);
    touch().SetAxis(gh::InputSource::Script, Controls::Horizontal, 0);
    game->Frames(60);
    EXPECT_NEAR(p1().body()->velocity().x, 0, 0.1);
}

// One button has two meanings chosen by the fighter's state, and jump is refused in the middle of
// an attack.
TEST_F(Combat, KickIsTheCrouchKickOrTheSpecialAndJumpWaitsOutAnAttack) {
    Open();
    Fighter& f = p1();
    gh::Animator& a = anim(f);
    auto press = [&](const char* button, FighterStates state) {
        // A trigger stays set until a transition consumes it or it is reset. No frames run here,
        // so leftovers from the previous press would spoil the next check.
        a.ResetTrigger(FighterParams::Kick);
        a.ResetTrigger(FighterParams::Special);
        a.ResetTrigger(FighterParams::Jump);
        f.SetCurrentState(state);
        touch().SetButton(gh::InputSource::Script, button, true);
        game->engine().input().Sample();
        f.HumanInput();
        // Released and sampled again, so the next call starts from a button that is up and its
        // press counts as a new one.
        touch().SetButton(gh::InputSource::Script, button, false);
        game->engine().input().Sample();
    };
    press(Controls::Kick, CROUCH);
    EXPECT_TRUE(a.IsTriggerSet(FighterParams::Kick));
    EXPECT_FALSE(a.IsTriggerSet(FighterParams::Special));
    press(Controls::Kick, IDLE);
    EXPECT_TRUE(a.IsTriggerSet(FighterParams::Special));
    touch().BindKey(Controls::Jump, ControlKeys::Jump);
    press(Controls::Jump, ATTACK);
    EXPECT_FALSE(a.IsTriggerSet(FighterParams::Jump));
    press(Controls::Jump, IDLE);
    EXPECT_TRUE(a.IsTriggerSet(FighterParams::Jump));
}

// Each row changes one condition of the first, the only one that walks: distance, state, the pause
// flag, or the side the player is on.
TEST_F(Combat, OpponentApproachesUntilCloseAndOnlyWhenThePlayerIsOnItsLowSide) {
    Open();
    Fighter& ai = p2();
    gh::Animator& a = anim(ai);
    const gh::Vec3 base = p1().transform().position();
    struct Case {
        float dx;
        FighterStates state;
        bool paused, walks;
    };
    // The opponent walks at 8 units and stands at 5, so its stopping distance lies between the
    // two. At -8 it is just as far away but on the other side, and it does not walk.
    const Case cases[] = {{8, IDLE, false, true},
                          {5, IDLE, false, false},
                          {8, ATTACK, false, false},
                          {8, IDLE, true, false},
                          {-8, IDLE, false, false}};
    for (const Case& c : cases) {
        ai.transform().SetPosition(base + gh::Vec3{c.dx, 0, 0});
        ai.SetCurrentState(c.state);
        ai.pause = c.paused;
        ai.AIInput();
        EXPECT_EQ(a.GetBool(FighterParams::WalkForward), c.walks)
            << c.dx << " " << c.state << " " << c.paused;
    }
}

// Foretells each random choice with a second generator and checks that the opponent sets the
// matching trigger and no other.
TEST_F(Combat, OpponentAttacksByADrawWhenThePlayerIsWithinReach) {
    Open();
    Fighter& ai = p2();
    gh::Animator& a = anim(ai);
    const gh::Vec3 player = p1().transform().position();
    ai.SetCurrentState(IDLE);
    // Ray queries see the colliders where the last physics step left them.
    auto place = [&](float distance) {
        ai.transform().SetPosition(player + gh::Vec3{distance, 0, 0});
        // A step of zero seconds moves nobody but brings the colliders to the new position.
        // Without it the opponent's ray would still find them where they were before.
        game->scene().System<gh::PhysicsWorld>().StepPhysics(0);
    };
    // Out of reach at 6 units the opponent starts no routine, while the draws below are made at 4.
    place(6);
    ai.AIInput();
    EXPECT_EQ(game->engine().scheduler().RoutineCount(), 0u);
    std::set<std::string> seen;
    for (int draw = 0; draw < 40 && seen.size() < 4; ++draw) {
        for (const char* t : {FighterParams::Slash, FighterParams::Launcher, FighterParams::Special})
            a.ResetTrigger(t);
        // The engine's generator and the probe get the same seed, so the probe's first number is
        // the one the opponent will draw. Nothing between this line and AIInput may draw from the
        // engine's generator, or the two fall out of step.
        game->engine().random().Seed(static_cast<std::uint64_t>(draw));
        gh::Random probe(0);
        probe.Seed(static_cast<std::uint64_t>(draw));
        const float r = probe.Range(0, 2);
        place(4);
        const std::size_t routines = game->engine().scheduler().RoutineCount();
        if (routines > 0) break; // a double slash is resting; the rest of the table is covered
        ai.AIInput();
        // The draw covers 0 to 2: 0.7 gives a slash, 1.2 a launcher, 1.7 a special and 0.3
        // nothing. The bounds are strict, so a draw of exactly 1 or 1.5 gives nothing either.
        std::string expected = (0.5f < r && r < 1)   ? FighterParams::Slash
                               : (1 < r && r < 1.5f) ? FighterParams::Launcher
                               : (1.5f < r && r < 2) ? FighterParams::Special
                                                     : "none";
        for (const char* t : {FighterParams::Slash, FighterParams::Launcher, FighterParams::Special})
            EXPECT_EQ(a.IsTriggerSet(t), expected == t) << "draw " << r;
        seen.insert(expected);
    }
    // Three of the four outcomes are enough, because the loop may stop early when a routine is
    // still pending.
    EXPECT_GE(seen.size(), 3u);
}

// A second blow during the reaction sets a trigger that must not linger and fire once the fighter
// is back on its feet.
TEST_F(Combat, ABlowDuringAStaggerStaggersNoMoreOnceItEnds) {
    // The opponent stands still, staggered (or guarding) by one blow and struck again mid-way;
    // after it recovers it must not be staggered again without a new blow.
    struct Case {
        const char* name;
        bool guarding;
        std::string_view reaction; // the state the first blow puts it in
    };
    for (const Case& c :
         {Case{"open", false, FighterPoses::Hurt}, Case{"guarding", true, FighterPoses::DefendHit}}) {
        Open();
        Fight();
        p2().enabled = false;
        gh::Animator& a = anim(p2());
        auto in = [&](std::string_view state) { return a.currentState().IsName(state); };
        if (c.guarding) {
            a.SetBool(FighterParams::Defend, true);
            ASSERT_TRUE(game->RunUntil([&] { return in(FighterPoses::Defend); }, 120)) << c.name;
        } else {
            ASSERT_TRUE(game->RunUntil([&] { return in(FighterPoses::Idle); }, 120)) << c.name;
        }
        // Cleared once the fighter has settled, so the entries counted at the end belong to this
        // row's blows alone.
        game->ClearEvents();
        p2().Hurt(5);
        ASSERT_TRUE(game->RunUntil([&] { return in(c.reaction); }, 5)) << c.name;
        game->Frames(3);
        p2().Hurt(5); // lands during the reaction: no damage, no second stagger
        // Lowered in both rows; without it the guarding fighter would go back to its guard and the
        // wait for Idle would run out.
        a.SetBool(FighterParams::Defend, false);
        ASSERT_TRUE(game->RunUntil([&] { return in(FighterPoses::Idle); }, 120)) << c.name;
        // Time for a leftover trigger to show itself: a second stagger would start in these frames
        // and be logged.
        game->Frames(30);
        // Counts how often this fighter entered a state, from logged entries and not from the
        // current state, so a short stagger between two checks cannot be missed.
        auto entries = [&](std::string_view state) {
            int n = 0;
            for (auto& e : game->EventsOf("anim"))
                n += e.FieldText("path") == p2().object().Path() && e.FieldText("state") == state;
            return n;
        };
        EXPECT_EQ(entries(c.reaction), 1) << c.name;
        EXPECT_EQ(entries(FighterPoses::Hurt), c.guarding ? 0 : 1) << c.name;
        // Open, only the first blow costs health: 100 - 5 = 95. Guarding, neither does.
        EXPECT_FLOAT_EQ(p2().health, c.guarding ? 100 : 95) << c.name;
    }
}

// Crouching shrinks the capsule, so this checks that the opponent's search for a target, and then
// its blows, still reach the lower shape.
TEST_F(Combat, TheOpponentSeesAndStrikesACrouchingPlayer) {
    Open();
    Fight();
    touch().SetAxis(gh::InputSource::Script, Controls::Vertical, -1);
    // A few frames for the crouch to take hold; the assertion below stops the test if the player
    // is not really down.
    game->Frames(10);
    ASSERT_EQ(p1().currentState, CROUCH);
    p2().transform().SetPosition(p1().transform().position() + gh::Vec3{4, 0, 0});
    game->ClearEvents();
    const double start = game->engine().time().time();
    bool attacked = false;
    // Stops at the first attack or after 3 seconds of game time, with 600 frames as the outer
    // limit. Each pass reads the whole log again, which does no harm because the flag is only ever
    // raised.
    game->RunUntil(
        [&] {
            for (auto& e : game->EventsOf("trigger")) {
                const std::string name = e.FieldText("name");
                attacked |= e.FieldText("path") == p2().object().Path() &&
                            (name == FighterParams::Slash || name == FighterParams::Launcher ||
                             name == FighterParams::Special);
            }
            return attacked || game->engine().time().time() - start > 3;
        },
        600);
    EXPECT_TRUE(attacked);
    // Its blows do land on the crouching player within a few seconds more.
    EXPECT_TRUE(game->RunUntil([&] { return p1().health < 100; }, 600));
}

// The same bolt on the same path, once over a crouching player and once into a standing one, so
// the stance is the only difference.
TEST_F(Combat, ACrouchDucksTheBoltAndAStandingFighterTakesIt) {
    for (bool crouching : {true, false}) {
        Open();
        Fight();
        // With the opponent's script off, any health the player loses comes from this bolt and not
        // from a stray blow.
        p2().enabled = false;
        touch().SetAxis(gh::InputSource::Script, Controls::Vertical, crouching ? -1.0f : 0.0f);
        game->Frames(10);
        auto bolt = MakeProjectile(kFighterLooks[1], true, nullptr);
        // Where the opponent's special state puts it, 3 units in front of the player.
        game->scene().Spawn(*bolt, p1().transform().position() + gh::Vec3{3, 4, 0}, gh::Quat::Identity());
        game->Frames(40);
        EXPECT_EQ(p1().health < 100, !crouching) << (crouching ? "crouching" : "standing");
    }
}

// Builds the whole run for every starting character and compares each opponent's blade and
// animator with the tier for its stage. The values are in place as soon as the scene is open, so
// no bout is fought.
TEST_F(Combat, OpponentsGrowHarderAlongTheRunAndTheMirrorMatchWearsAnotherPalette) {
    // By the stage of the run: attack playback, damage over the look's, stagger playback (a
    // slower stagger shrugs off more follow-ups), the blade's reach, and whether a blow staggers
    // it out of its swing.
    struct Tier {
        float attack, damage, stagger, reach;
        bool swingsThrough;
    };
    // One row per stage, indexed by the run's stage and not by the arena, so it must have at least
    // kStageCount rows.
    const Tier table[] = {{1.0f, 1.0f, 1.0f, 1.0f, false},
                          {1.15f, 1.3f, 0.9f, 1.1f, false},
                          {1.3f, 1.65f, 0.75f, 1.2f, false},
                          {1.5f, 2.6f, 0.6f, 1.55f, true}};
    auto bladeLength = [&](Fighter& f) {
        return Blade(f).object().GetComponent<gh::BoxCollider>()->boxSize().z;
    };
    // Looks in the horizontal slash for a transition that leads to the stagger. An opponent that
    // swings through has none, so a blow cannot break off its attack.
    auto flinchesInSwing = [](gh::Animator& a) {
        const auto& states = a.controller()->states();
        const auto& swing =
            states[static_cast<std::size_t>(a.controller()->FindState(FighterPoses::swordHorizontalSlash))];
        for (const auto& t : swing.transitions)
            if (t.target == a.controller()->FindState(FighterPoses::Hurt)) return true;
        return false;
    };
    auto speedOf = [](gh::Animator& a, std::string_view state) {
        const auto& states = a.controller()->states();
        const auto& s = states[static_cast<std::size_t>(a.controller()->FindState(state))];
        // Rate times length is the playback speed relative to the clip's own: a clip of 0.5 s at a
        // rate of 2 gives 1, and at a rate of 3 gives 1.5.
        return s.rate * s.length;
    };
    for (int character = 0; character < kStageCount; ++character) {
        Open(character);
        Fighter& player = p1();
        for (int runStage = 0; runStage < kStageCount; ++runStage) {
            // The run starts at the arena after the player's own and wraps round. With four
            // stages, character 2 meets 3, 0, 1 and then 2, so the last opponent is always the
            // player's own character.
            const int arena = (character + 1 + runStage) % kStageCount;
            const Tier& tier = table[runStage];
            const FighterLook& look = kFighterLooks[static_cast<std::size_t>(arena)];
            Fighter& opponent = *bc().Enemies[static_cast<std::size_t>(arena)]->GetComponent<Fighter>();
            const std::string where =
                std::string(look.name) + " on stage " + std::to_string(runStage + 1) + " of " +
                std::string(kFighterLooks[static_cast<std::size_t>(character)].name) + "'s run";
            EXPECT_EQ(opponent.FighterName, look.name) << where;
            EXPECT_FLOAT_EQ(Blade(opponent).Damage, look.slashDamage * tier.damage) << where;
            gh::Animator& a = anim(opponent);
            for (std::string_view attack :
                 {FighterPoses::swordHorizontalSlash, FighterPoses::swordVerticalSlash,
                  FighterPoses::Launcher, FighterPoses::Special})
                EXPECT_NEAR(speedOf(a, attack), tier.attack, 1e-5) << where << " " << attack;
            EXPECT_NEAR(speedOf(a, FighterPoses::Hurt), tier.stagger, 1e-5) << where;
            // Measured against the player's blade, so the check stands if the common blade length
            // changes.
            EXPECT_NEAR(bladeLength(opponent), bladeLength(player) * tier.reach, 1e-4) << where;
            EXPECT_EQ(flinchesInSwing(a), !tier.swingsThrough) << where;
            // No opponent looks like the player, not even in the mirror match of the run's last stage.
            EXPECT_FALSE(FigureColour(opponent) == FigureColour(player)) << where;
        }
        // The tiers must touch opponents only; even after a mirror match is set up, the player's
        // own animator and blade keep the plain values.
        EXPECT_NEAR(speedOf(anim(p1()), FighterPoses::swordHorizontalSlash), 1, 1e-5)
            << "the player plays unscaled";
        EXPECT_FLOAT_EQ(Blade(p1()).Damage, kFighterLooks[static_cast<std::size_t>(character)].slashDamage);
        EXPECT_TRUE(flinchesInSwing(anim(p1())));
    }
}

// Follows one running count of bolts through a series of casts, so each step relies on the ones
// before it and they cannot be reordered.
TEST_F(Combat, ABoltNeedsAFullMeterAndOneInFlightAtMostOnEitherSide) {
    Open();
    Fight();
    gh::Animator& mine = anim(p1());
    gh::Animator& theirs = anim(p2());
    p2().enabled = false; // the opponent casts only when the test says so
    SpecialMeter& meter = *p1().GetComponent<SpecialMeter>();
    auto bolts = [&] { return Spawned(ObjectNames::SpecialProjectile); };
    auto idle = [&](gh::Animator& a) {
        return game->RunUntil([&] { return a.currentState().IsName(FighterPoses::Idle); }, 240);
    };
    // Sets the trigger on the animator directly, passing over the input and AI methods, so the
    // rule is tested where both sides meet it. Two frames let the state be entered and the bolt
    // spawn.
    auto cast = [&](gh::Animator& a) {
        a.SetTrigger(FighterParams::Special);
        game->Frames(2);
    };
    ASSERT_TRUE(idle(mine));
    ASSERT_FLOAT_EQ(meter.charge(), 1) << "a bout opens with the first bolt ready";
    // From here the count of bolts starts at zero, and every expected number below is a total
    // since this line.
    game->ClearEvents();
    cast(mine);
    EXPECT_EQ(bolts(), 1);
    EXPECT_FLOAT_EQ(meter.charge(), 0);
    ASSERT_TRUE(idle(mine));
    // The meter is empty now, so this cast must leave the total at 1.
    cast(mine);
    EXPECT_EQ(bolts(), 1) << "an empty meter casts nothing";
    // The press is dropped, not kept: a meter that fills later does not cast by itself.
    meter.Gain(1);
    game->Frames(2);
    EXPECT_EQ(bolts(), 1);
    EXPECT_FALSE(mine.IsTriggerSet(FighterParams::Special));

    // A full meter with the first bolt still in flight: still one at a time.
    gh::Object& flying =
        game->scene().Spawn(*MakeProjectile(kFighterLooks[0], false, nullptr),
                            p1().transform().position() + gh::Vec3{0, 40, 0}, gh::Quat::Identity());
    flying.GetComponent<SpecialAttack>()->Caster = &p1();
    gh::Ref<gh::Object> inFlight(&flying);
    game->Frames(2);
    // The charge was filled above, so it is the bolt in the air that keeps the meter from being
    // ready.
    EXPECT_FALSE(meter.ready());
    cast(mine);
    EXPECT_EQ(bolts(), 2) << "only the test's own bolt was added";
    ASSERT_TRUE(game->RunUntil([&] { return !inFlight; }, 600));
    game->Frames(2);
    EXPECT_TRUE(meter.ready());

    // The opponent's special follows the same rule, and its meter fills by the blows it deals and
    // (less) by those it takes.
    SpecialMeter& theirMeter = *p2().GetComponent<SpecialMeter>();
    // Looks for a bolt among the scene's root objects; one already marked for destruction no
    // longer counts as flying.
    auto noBoltFlies = [&] {
        return game->RunUntil(
            [&] {
                for (const auto& root : game->scene().roots())
                    if (root->name() == ObjectNames::SpecialProjectile && !root->destroyRequested())
                        return false;
                return true;
            },
            600);
    };
    cast(theirs);
    EXPECT_EQ(bolts(), 3);
    ASSERT_TRUE(noBoltFlies());
    ASSERT_TRUE(idle(theirs));
    // Read and not assumed to be zero: the bolt may have struck the player, and damage dealt pays
    // into this meter.
    const float spent = theirMeter.charge();
    ASSERT_LT(spent, 1);
    cast(theirs);
    EXPECT_EQ(bolts(), 3) << "no bolt on a meter that is not full";
    // Harm to the player counts as dealt by the opponent, so 10 damage adds 10 * GainPerDealt to
    // the opponent's meter. The blow on the opponent below adds 10 * GainPerTaken on top of that.
    p1().Hurt(10);
    EXPECT_NEAR(theirMeter.charge(), spent + 10 * theirMeter.GainPerDealt, 1e-5);
    p2().Hurt(10);
    EXPECT_NEAR(theirMeter.charge(), spent + 10 * (theirMeter.GainPerDealt + theirMeter.GainPerTaken), 1e-5);
    theirMeter.Gain(1);
    ASSERT_TRUE(idle(theirs));
    cast(theirs);
    EXPECT_EQ(bolts(), 4);
}

// Walks one string of four blows through stagger, glance, knockdown and getting up, then checks
// that the fallen fighter is out of reach until it stands again.
TEST_F(Combat, AStringOfUnansweredBlowsEndsInAKnockdownAndTheGetUpTakesNothing) {
    Open();
    Fight();
    p2().enabled = false; // a standing target
    gh::Animator& a = anim(p2());
    auto in = [&](std::string_view state) { return a.currentState().IsName(state); };
    auto until = [&](std::string_view state) { return game->RunUntil([&] { return in(state); }, 240); };
    // The string is kept by the fighter that is struck, while the combo text on the player's side
    // of the screen shows it as the player's achievement.
    const BlowString& string = *p2().GetComponent<BlowString>();
    const FightGauges& gauges = *game->scene().FindObjectOfType<FightGauges>();
    ASSERT_TRUE(until(FighterPoses::Idle));

    // A blow, and the same kind again once its stagger is over: the second only glances.
    p2().Hurt(5);
    ASSERT_TRUE(until(FighterPoses::Hurt));
    ASSERT_TRUE(until(FighterPoses::Idle));
    p2().Hurt(5);
    EXPECT_TRUE(until(FighterPoses::Glance));
    // The gauge text follows the count by way of a frame.
    game->Frames(1);
    EXPECT_EQ(string.count(), 2);
    EXPECT_EQ(gauges.LeftCombo->text(), "2 HITS") << "the player's combo";
    // Two more while it reels (they take no health but keep the string going): down it goes.
    p2().Hurt(5);
    p2().Hurt(5);
    EXPECT_TRUE(until(FighterPoses::Knockdown));
    // Two of the four blows took health, 100 - 5 - 5 = 90; the glancing one dealt its full 5, and
    // the two during the reel dealt nothing.
    EXPECT_FLOAT_EQ(p2().health, 90);

    // Blows on the fallen fighter deal nothing, and still set "Hurt" as every blow does.
    ASSERT_TRUE(until(FighterPoses::GetUp));
    EXPECT_EQ(p2().currentState, HURT);
    game->ClearEvents();
    p2().Hurt(30);
    // More than the whole health bar, so a single leak through the protection would show as a
    // knock-out.
    p2().Hurt(500);
    EXPECT_FLOAT_EQ(p2().health, 90);
    int hurtTriggers = 0;
    for (auto& e : game->EventsOf("trigger"))
        hurtTriggers +=
            e.FieldText("path") == p2().object().Path() && e.FieldText("name") == FighterParams::Hurt;
    EXPECT_EQ(hurtTriggers, 2);
    // Up again, it is not staggered by them afterwards, and the string is over.
    ASSERT_TRUE(until(FighterPoses::Idle));
    // Long enough for the two triggers set on the ground to start a stagger if they had been kept,
    // and for the string to run out.
    game->Frames(60);
    for (auto& e : game->EventsOf("anim"))
        EXPECT_FALSE(e.FieldText("path") == p2().object().Path() &&
                     e.FieldText("state") == FighterPoses::Hurt);
    EXPECT_EQ(string.count(), 0);
    EXPECT_EQ(gauges.LeftCombo->text(), "");
}

// Three blows leave the string one short of the knockdown. If either interruption failed to reset
// it, the fourth blow would bring the fighter down.
TEST_F(Combat, AGuardOrAPauseEndsAStringBeforeItKnocksDown) {
    struct Case {
        const char* name;
        bool guard; // else the string waits past its gap
    };
    for (const Case& c : {Case{"guarded", true}, Case{"paused", false}}) {
        Open();
        Fight();
        p2().enabled = false;
        gh::Animator& a = anim(p2());
        const BlowString& string = *p2().GetComponent<BlowString>();
        auto in = [&](std::string_view state) { return a.currentState().IsName(state); };
        ASSERT_TRUE(game->RunUntil([&] { return in(FighterPoses::Idle); }, 240)) << c.name;
        // Struck three times with no frame between: the string counts the blows at once, whether
        // or not they take health.
        p2().Hurt(5);
        p2().Hurt(5);
        p2().Hurt(5);
        ASSERT_EQ(string.count(), 3) << c.name;
        if (c.guard) {
            ASSERT_TRUE(game->RunUntil([&] { return in(FighterPoses::Idle); }, 240)) << c.name;
            a.SetBool(FighterParams::Defend, true);
            ASSERT_TRUE(game->RunUntil([&] { return in(FighterPoses::Defend); }, 60)) << c.name;
        } else {
            const double last = game->engine().time().time();
            // Waits on game time, since the gap is measured in seconds; the extra 0.1 keeps the
            // end of the wait clear of the exact limit.
            game->RunUntil([&] { return game->engine().time().time() - last > string.StringGap + 0.1; }, 600);
        }
        game->Frames(1);
        EXPECT_EQ(string.count(), 0) << c.name;
        // No frame runs before the blow below, so the animator is still in its guard state when it
        // lands. That is why the guarded row expects a count of 0, while the paused row starts a
        // new string at 1.
        a.SetBool(FighterParams::Defend, false);
        p2().Hurt(5);
        game->Frames(3);
        EXPECT_FALSE(in(FighterPoses::Knockdown)) << c.name;
        EXPECT_EQ(string.count(), c.guard ? 0 : 1) << c.name << ": a guarded blow starts no string";
    }
}

// Plays a scripted fight twice and compares the event records. Any leak of the visual effects into
// game time or blow timing would make the two differ.
TEST_F(Combat, HitStopAndShakeAreForTheEyeOnly) {
    // The same fight twice, with the blows' hit-stop and camera shake and without: the clock, the
    // bout timer and every blow come out the same, frame for frame.
    struct Seen {
        std::vector<std::string> record;
        bool held = false, shook = false;
    };
    auto fight = [&](bool feedback) {
        Seen seen;
        Open(0);
        Fight();
        game->ClearEvents();
        // Set on every object that carries the component, so neither fighter gives feedback in the
        // second run.
        if (!feedback)
            game->scene().ForEachObject([](gh::Object& o) {
                if (auto* f = o.GetComponent<BlowFeedback>())
                    f->HitStopSeconds = f->ShakePerDamage = f->GuardShake = 0;
            });
        auto* camera = game->scene().FindObjectOfType<gh::Camera>();
        for (int frame = 0; frame < 900; ++frame) {
            // The player walks in until 4.2 units away and slashes from 4.6 or nearer, pressing
            // for 2 frames out of every 40 so that the button comes up between presses. It depends
            // only on positions and the frame number, which keeps the two runs comparable.
            const float gap = p2().transform().position().x - p1().transform().position().x;
            touch().SetAxis(gh::InputSource::Script, std::string(Controls::Horizontal),
                            gap > 4.2f ? 1.0f : 0.0f);
            touch().SetButton(gh::InputSource::Script, std::string(Controls::Slash),
                              gap <= 4.6f && frame % 40 < 2);
            game->Frames(1);
            // Both fighters have to be held in the same frame: a hit-stop freezes the striker and
            // the struck together.
            seen.held |=
                p1().GetComponent<gh::PoseHold>()->holding() && p2().GetComponent<gh::PoseHold>()->holding();
            seen.shook |= camera->viewOffset != gh::Vec3{};
        }
        for (const auto& e : game->events())
            if (e.kind == "hurt" || e.kind == "text" || e.kind == "state") seen.record.push_back(e.ToJson());
        // The final clock reading joins the record, so a difference in elapsed time fails the
        // comparison even if the events agree.
        seen.record.push_back("time " + std::to_string(game->engine().time().time()));
        return seen;
    };
    const Seen with = fight(true);
    const Seen without = fight(false);
    // Without this the equality below could pass for the wrong reason, with feedback that never
    // showed in either run.
    EXPECT_TRUE(with.held && with.shook);
    EXPECT_FALSE(without.held || without.shook);
    EXPECT_EQ(with.record, without.record);
    // Makes sure the compared records hold a real fight and are not merely two equal, nearly empty
    // lists.
    int ticks = 0, blows = 0;
    for (const std::string& line : with.record) {
        ticks += line.find(ObjectNames::timerText) != std::string::npos;
        blows += line.find("\"ev\":\"hurt\"") != std::string::npos;
    }
    EXPECT_GE(ticks, 15); // the timer kept stepping about once a game second
    EXPECT_GE(blows, 3);
}

// Checks the framing sums first, then that the row of numbers in use changes from the character's
// to the stage's when the player's fighter is replaced.
TEST_F(Combat, CameraFramesByCharacterThenByStage) {
    Open(0);
    auto* camera = game->scene().FindObjectOfType<FighterCamera>();
    ASSERT_NE(camera, nullptr);
    // Behind the instruction panel no physics step runs, so the fighters stand where they are put.
    const gh::Vec3 a = p1().transform().position();
    p2().transform().SetPosition(a + gh::Vec3{3, 0, 0});
    game->Frames(1);
    gh::Vec3 pos = camera->transform().position();
    // The camera sits midway between the fighters: 3 units apart gives 1.5. For depth, a gap of 3
    // is below the minimum of 4.4, so 4.4 is taken from the offset: 5.47 - 4.4 = 1.07.
    EXPECT_NEAR(pos.x, a.x + 1.5f, 1e-3);
    EXPECT_NEAR(pos.y, a.y + 5.11f, 1e-3);
    EXPECT_NEAR(pos.z, 5.47f - 4.4f, 1e-3);
    p2().transform().SetPosition(a + gh::Vec3{10, 0, 0});
    game->Frames(1);
    // At 10 units the real gap exceeds the minimum and is used instead: 5.47 - 10 = -4.53.
    EXPECT_NEAR(camera->transform().position().z, 5.47f - 10, 1e-3);
    EXPECT_FLOAT_EQ(camera->yOffset, 5.11f);

    // After the player's fighter is replaced the camera holds one frame and takes its stage's row.
    const gh::Vec3 held = camera->transform().position();
    bc().palayer1Instance->Destroy();
    game->Frames(1); // the copy goes at the end of this frame
    game->Frames(1);
    EXPECT_EQ(camera->transform().position(), held);
    EXPECT_FLOAT_EQ(camera->minDistance, 4.4f); // stage 1's row
    EXPECT_FLOAT_EQ(camera->distanceOffset, 5.47f);
}

// The same change of rows for the third character, whose first bout keeps the scene's own numbers;
// afterwards the minimum goes from 7.3 to -7.2 and the distance offset stays.
TEST_F(Combat, CharacterTwoKeepsTheAuthoredFramingAndStageThreeHasANegativeMinimum) {
    Open(2);
    auto* camera = game->scene().FindObjectOfType<FighterCamera>();
    // The battle scene authors 4.85 / 7.3 / 23.95; the third fighter's first bout keeps them.
    EXPECT_FLOAT_EQ(camera->yOffset, 4.85f);
    EXPECT_FLOAT_EQ(camera->minDistance, 7.3f);
    EXPECT_FLOAT_EQ(camera->distanceOffset, 23.95f);
    bc().palayer1Instance->Destroy();
    game->Frames(2);
    EXPECT_FLOAT_EQ(camera->minDistance, -7.2f);
    EXPECT_FLOAT_EQ(camera->distanceOffset, 23.95f);
}

// The bar trails the health value by a fixed step per frame, falls only, and is refilled only by a
// new fighter.
TEST_F(Combat, HudBarsDrainAStepAFrameAndResetWithANewFighter) {
    Open();
    auto* hud = game->scene().FindObjectOfType<HUDControler>();
    p2().health = 70;
    game->Frames(10);
    // Ten frames at 0.01 each: the bar stands at 0.9 while health is already 0.7.
    EXPECT_NEAR(hud->RightBar->size(), 0.9f, 1e-4);
    game->Frames(40);
    EXPECT_LE(hud->RightBar->size(), 0.7f + 1e-4);
    // Twenty more frames reach 0.7, and the rest must not drain it further. One step too many,
    // down to 0.69, is allowed for, since repeated subtraction in floats may not land exactly on
    // the target.
    EXPECT_GE(hud->RightBar->size(), 0.69f - 1e-4);
    p2().health = 90; // bars never rise with health
    game->Frames(5);
    EXPECT_LE(hud->RightBar->size(), 0.7f + 1e-4);
    EXPECT_EQ(hud->timerText->text(), std::to_string(bc().RoundTime));
    bc().palayer1Instance->Destroy();
    game->Frames(2);
    EXPECT_FLOAT_EQ(hud->LeftBar->size(), 1);
}

// The whole path end to end: scripted stick and button, animation, blade contact, damage and the
// win banner, with no state set or callback called by hand.
TEST_F(Combat, ScriptedPlayerKnocksOutTheOpponentWithRealBlows) {
    Open(0);
    Fight();
    p2().enabled = false; // a standing target
    int frames = 0;
    bool won = false;
    // At most 5400 frames, so a fight that cannot be won ends in a failed check and not in an
    // endless loop.
    while (frames < 60 * 90 && !won) {
        const float gap = p2().transform().position().x - p1().transform().position().x;
        touch().SetAxis(gh::InputSource::Script, Controls::Horizontal, gap > 4.2f ? 1.0f : 0.0f);
        touch().SetButton(gh::InputSource::Script, Controls::Slash, gap <= 4.6f && frames % 40 < 2);
        game->Frames(1);
        ++frames;
        for (auto& e : game->EventsOf("trigger"))
            won |= e.FieldText("name") == BannerNames::ShowWin;
    }
    EXPECT_TRUE(won);
    EXPECT_LE(p2().HealthPercent(), 0);
    int hits = 0;
    for (auto& e : game->EventsOf("hurt"))
        hits += e.FieldText("path") == "Enemies[1]";
    // Health has to be worn down by slashes: a damage of 8, for instance, asks for 100 / 8 = 12
    // hits in whole numbers.
    EXPECT_GE(hits, 100 / static_cast<int>(kFighterLooks[0].slashDamage));
}

// Checks a separate scene with a much higher threshold than the fighters have: 0.9 is still
// ignored and 0.95 moves the rig.
TEST(RigScene, ControlsThresholdsAndMovementByFrameTime) {
    GameHarness game;
    game.Start(SceneNames::RigYard);
    game.Frames(1);
    gh::Object* rig = game.scene().FindByPathSuffix("Rig").front();
    auto* animator = rig->GetComponent<gh::Animator>();
    auto& touch = game.engine().input().touch;
    for (float h : {0.9f, 0.5f}) {
        touch.SetAxis(gh::InputSource::Script, Controls::Horizontal, h);
        game.Frames(1);
        EXPECT_FALSE(animator->GetBool(RigParams::move)) << h;
    }
    touch.SetAxis(gh::InputSource::Script, Controls::Horizontal, -0.95f);
    game.Frames(1);
    // The value is stored with its sign, so the same parameter carries both direction and
    // strength.
    EXPECT_FLOAT_EQ(animator->GetFloat(RigParams::movevalue), -0.95f);
    touch.SetAxis(gh::InputSource::Script, Controls::Horizontal, 0.95f);
    game.Frames(1);
    EXPECT_FLOAT_EQ(animator->GetFloat(RigParams::movevalue), 0.95f);
    EXPECT_TRUE(animator->GetBool(RigParams::move));
    touch.SetAxis(gh::InputSource::Script, Controls::Horizontal, 0);
    // The stick is centred already, but the run goes on with the value stored at the last push, so
    // the distance measured below still uses 0.95.
    game.Frames(2); // into the running state
    ASSERT_TRUE(animator->currentState().IsName(RigPoses::MoveForward));
    const float x = rig->transform().position().x;
    // A frame of a chosen length: 0.95 * 0.02 = 0.019 units, which shows that movement scales with
    // the frame's time and not with the number of frames.
    game.engine().RunFrame(0.02f);
    EXPECT_NEAR(rig->transform().position().x - x, 0.95f * 0.02f, 1e-3);
    ASSERT_TRUE(game.RunUntil([&] { return animator->currentState().IsName(RigPoses::Idle); }, 120));
    EXPECT_FALSE(animator->GetBool(RigParams::move)); // cleared on leaving the running state
}

// Registers a tiny scene of its own, so both helpers can be tested without the battle scene around
// them.
TEST(SceneUtilities, TeleportMovesItsObjectAndDestroyRemovesAfterFourSeconds) {
    GameHarness game;
    game.engine().scenes().Register("Yard", [](gh::Scene& s) {
        auto& target = s.CreateObject("Target");
        target.transform().SetPosition({5, 1, 2});
        auto& moved = s.CreateObject("Moved");
        auto& pad = s.CreateObject("Pad").AddComponent<Teleportation>();
        // The pad reads the position of tagobj and puts the object in posion there; the collider
        // that sets it off is not the one that moves.
        pad.tagobj = &target;
        pad.posion = &moved;
        s.CreateObject("Short").AddComponent<Destroy>();
    });
    game.Start("Yard");
    game.Frames(1);
    auto* pad = game.scene().FindObjectOfType<Teleportation>();
    gh::Object& moved = *game.scene().FindByPathSuffix("Moved").front();
    // Any collider will do, since the pad moves its configured object whatever touches it.
    gh::Collider& any = game.scene().CreateObject("Box").AddComponent<gh::BoxCollider>();
    pad->OnTriggerEnter(any);
    EXPECT_EQ(moved.transform().position(), (gh::Vec3{5, 1, 2}));
    gh::Ref<gh::Object> shortLived(game.scene().FindByPathSuffix("Short").front());
    // With the frame run earlier this makes 240, which is 4 seconds at 60 frames a second, and the
    // object is just still there. Two more frames carry it past the limit.
    game.Frames(239);
    EXPECT_TRUE(shortLived);
    game.Frames(2);
    EXPECT_FALSE(shortLived);
}

} // namespace
