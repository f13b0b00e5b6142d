/*
 * Tests the built-in player inside the test process, without the executable. RunTally is fed
 * hand-made trace events, while the player itself is set before small scenes whose buttons log
 * their presses. In those tests Autoplayer::BeforeFrame runs ahead of each Engine::RunFrame, so
 * what it presses or holds is there for the frame that follows. The last tests cover a video
 * advert, the hand-over from a script, path matching and the time limit option.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Autoplayer.h"
#include "app/Commands.h"
#include "app/Options.h"
#include "app/RunTally.h"
#include "app/Runner.h"
#include "app/Script.h"
#include "common/GameNames.h"
#include "platform/animation/Animation.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/services/Adverts.h"
#include "platform/ui/UI.h"
#include "tests/support/TestClock.h"

namespace {

// The first two members stay zero: these events tell their story by their order and fields alone.
gh::TraceEvent Ev(std::string kind, std::vector<gh::TraceField> fields) {
    return {0, 0, std::move(kind), std::move(fields)};
}

// Plays out two stages in events. The first has a win, a loss on time and a win on time, and is
// cleared; the second has a loss and a loss on time, and is skipped. The totals checked at the end
// are sums over these five bouts.
TEST(RunTally, CountsStagesBoutsTimeOutsAndAdvertsAsTheScreenShowsThem) {
    RunTally t;
    // One bout in the order the screen shows it: the fight banner, the OK press that lets play go,
    // a running timer, the result banner. `onTime` adds a timer text of 0, before the banner for a
    // loss and after it for a win, so both orders are covered.
    auto bout = [&](const char* result, bool onTime) {
        t.Observe(
            Ev("trigger", {{"path", ObjectNames::Path({ObjectNames::BannerCanvas, ObjectNames::banner})},
                           {"name", BannerNames::ShowFight}}));
        t.Observe(
            Ev("press", {{"path", ObjectNames::Path({ObjectNames::Panels, ObjectNames::instructionPannel,
                                                     ObjectNames::StartOk})}}));
        // Puts the timer back above zero. The fourth bout relies on this: it follows one that
        // ended on 0 and must not count as lost on time.
        t.Observe(Ev("text", {{"path", ObjectNames::Path({ObjectNames::HUD, ObjectNames::timerText})},
                              {"text", "37"}}));
        if (std::string(result) == BannerNames::ShowLoose && onTime)
            t.Observe(Ev("text", {{"path", ObjectNames::Path({ObjectNames::HUD, ObjectNames::timerText})},
                                  {"text", "0"}}));
        t.Observe(
            Ev("trigger", {{"path", ObjectNames::Path({ObjectNames::BannerCanvas, ObjectNames::banner})},
                           {"name", result}}));
        // The timer's last tick may reach the screen a frame after the banner.
        if (std::string(result) == BannerNames::ShowWin && onTime)
            t.Observe(Ev("text", {{"path", ObjectNames::Path({ObjectNames::HUD, ObjectNames::timerText})},
                                  {"text", "0"}}));
    };
    t.Observe(Ev("scene", {{"name", SceneNames::CharacterSelection}}));
    EXPECT_FALSE(t.backOnSelection()) << "the way into the fight is not its end";
    t.Observe(Ev("scene", {{"name", SceneNames::Battle}}));
    // The report takes the fighter's name from this text, while the number beside it is an
    // argument of Report.
    t.Observe(Ev("text", {{"path", ObjectNames::Path({ObjectNames::HUD, ObjectNames::Player1Text})},
                          {"text", "Vyra"}}));
    bout(BannerNames::ShowWin, false);
    bout(BannerNames::ShowLoose, true);
    // Stages are counted from 0 in the order they are played; the index in "Stages[3]" below is
    // the arena's, and does not become the stage number.
    EXPECT_EQ(t.stage(), 0);
    EXPECT_EQ(t.boutsOverOnStage(), 2);
    bout(BannerNames::ShowWin, true);
    // The stage-cleared panel is what makes the next arena change count as a cleared stage rather
    // than a skipped one.
    t.Observe(Ev("active", {{"path", ObjectNames::Path({ObjectNames::Panels, ObjectNames::successPannel})},
                            {"on", true}}));
    t.Observe(Ev("adshow", {{"role", "LocationNetwork"}, {"placement", "Default"}}));
    t.Observe(Ev("active", {{"path", "Stages[2]/Floor"}, {"on", true}})); // a part of an arena, not a new one
    // An arena going off does not move the stage on; the next one coming on does, and starts the
    // bout count again from 0.
    t.Observe(Ev("active", {{"path", "Stages[2]"}, {"on", false}}));
    t.Observe(Ev("active", {{"path", "Stages[3]"}, {"on", true}}));
    EXPECT_EQ(t.stage(), 1);
    EXPECT_EQ(t.boutsOverOnStage(), 0);
    bout(BannerNames::ShowLoose, false);
    bout(BannerNames::ShowLoose, true);
    t.Observe(Ev("adshow", {{"role", "VideoNetwork"}, {"placement", "rewardedVideo"}}));
    // A role that is no known network must leave every network's count alone.
    t.Observe(Ev("adshow", {{"role", "Nobody"}, {"placement", "x"}}));
    t.Observe(Ev("active", {{"path", "Stages[0]"}, {"on", true}})); // no stage-cleared panel: skipped
    // The bout set up after the last stage ends before play is let go: it was never fought.
    t.Observe(Ev("trigger", {{"path", ObjectNames::Path({ObjectNames::BannerCanvas, ObjectNames::banner})},
                             {"name", BannerNames::ShowFight}}));
    t.Observe(Ev("trigger", {{"path", ObjectNames::Path({ObjectNames::BannerCanvas, ObjectNames::banner})},
                             {"name", BannerNames::ShowWin}}));
    t.Observe(Ev("scene", {{"name", SceneNames::CharacterSelection}}));

    EXPECT_TRUE(t.backOnSelection());
    EXPECT_EQ(t.stagesCleared(), 1);
    EXPECT_EQ(t.stagesSkipped(), 1);
    // The first argument picks won or lost, the second narrows to bouts ended by the timer. Won
    // are bouts 1 and 3, with 3 on time; lost are 2, 4 and 5, with 2 and 5 on time.
    EXPECT_EQ(t.Bouts(true), 2);
    EXPECT_EQ(t.Bouts(true, true), 1);
    EXPECT_EQ(t.Bouts(false), 3);
    EXPECT_EQ(t.Bouts(false, true), 2);
    EXPECT_EQ(t.advertsShown(gh::AdRole::Video), 1);
    EXPECT_EQ(t.advertsShown(gh::AdRole::Location), 1);
    EXPECT_EQ(t.advertsShown(gh::AdRole::Keyed), 0);

    // The speed is unscaled time over wall time: 450.5 / 3.0 gives 150x, where game time would
    // give 200x. 600.25 is an exact tie in binary and prints as 600.2, rounded to the even digit.
    const std::string report = t.Report("run finished", 1, 600.25, 450.5, 3.0);
    for (const char* line :
         {"autoplay: run finished\n", "character: 1 Vyra\n", "stages: cleared 1, skipped 1\n",
          "bouts: won 2 (1 on time), lost 3 (2 on time)\n",
          // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one line of the report, split to fit
          "adverts: VideoNetwork 1, KeyedNetwork 0, AdUnitNetwork 0, PlacementNetwork 0, LocationNetwork 1, "
          "AutoNetwork 0\n",
          "game time: 600.2 s (450.5 s unscaled)\n", "wall time: 3.00 s (150x)\n"})
        EXPECT_NE(report.find(line), std::string::npos) << line << " in\n" << report;
}

// A small stand-in for the game's screens, built from the engine alone.
class AutoplayerOnScreens : public ::testing::Test {
  protected:
    gh::Engine engine;
    // Names of the pressed buttons in order; pressedAt runs parallel to it, as the listener in
    // AddButton fills both.
    std::vector<std::string> pressed;
    std::vector<double> pressedAt; // unscaled seconds
    std::vector<double> shownAt;   // when each pressed button's screen came up

    // Adds a button that logs its press and then runs `action`, if there is one. Name and action
    // are captured by value because the listener outlives this call, and the log comes first so
    // that a press which changes the scene is on record before the change.
    gh::Button& AddButton(gh::Object& parent, const std::string& name,
                          const std::function<void()>& action = {}) {
        auto& button = parent.AddChild(name).AddComponent<gh::Button>();
        button.AddListener([this, name, action] {
            pressed.push_back(name);
            pressedAt.push_back(engine.time().unscaledTime());
            if (action) action();
        });
        return button;
    }
    gh::Object& Canvas(gh::Scene& s, const std::string& name) {
        gh::Object& canvas = s.CreateObject(name);
        canvas.AddComponent<gh::Canvas>();
        return canvas;
    }
    // Steps player and engine until a quit is asked for, or `maxFrames` is reached so that a stuck
    // player cannot hang the test. A quit asked for in BeforeFrame ends the loop before that frame
    // runs, so the result counts frames really run.
    int RunUntilQuit(Autoplayer& player, int maxFrames) {
        int frames = 0;
        while (!engine.quitRequested() && frames < maxFrames) {
            player.BeforeFrame();
            if (engine.quitRequested()) break;
            engine.RunFrame(kFrame);
            ++frames;
        }
        return frames;
    }
};

// Leads the player through menu, selection, battle and back to the selection, where it should stop
// by itself. Each screen also holds a button it must leave alone, such as an exit, and the exact
// list of presses proves that it does.
TEST_F(AutoplayerOnScreens, PressesItsWayToTheFightAfterReadingEachScreenAndStopsBackOnSelection) {
    engine.scenes().Register(SceneNames::MainMenu, [this](gh::Scene& s) {
        gh::Object& menu = Canvas(s, ObjectNames::mainCanvas);
        // The menu stays hidden until the policy is accepted, so PlayLevel can be pressed only
        // after AcceptPolicy.
        menu.SetActive(false);
        AddButton(menu, ObjectNames::PlayLevel,
                  [this] { engine.scenes().LoadNow(SceneNames::CharacterSelection); });
        AddButton(menu, ObjectNames::Exiitscreen);
        gh::Object& privacy = Canvas(s, ObjectNames::PrivacyPolicy);
        gh::Object* menuObject = &menu;
        gh::Object* privacyObject = &privacy;
        // The pointers are captured by value: the references they come from are locals of this
        // builder and are gone by the time the button is pressed.
        AddButton(privacy, ObjectNames::AcceptPolicy, [menuObject, privacyObject] {
            privacyObject->SetActive(false);
            menuObject->SetActive(true);
        });
        AddButton(privacy, ObjectNames::Exit);
    });
    engine.scenes().Register(SceneNames::CharacterSelection, [this](gh::Scene& s) {
        gh::Object& screen = Canvas(s, "Selection");
        // The chosen fighter's button stays locked, fighter 0 being chosen at first.
        for (int i = 0; i < 4; ++i) {
            auto& b = AddButton(screen, "btns[" + std::to_string(i) + "]");
            // `b` refers to the component itself, so the capture stays good after the loop's turn
            // ends. Locking the button on its press shows the choice was taken, and the player
            // goes on to LoadLevel.
            b.AddListener([&b] { b.SetInteractable(false); });
            b.SetInteractable(i != 0);
        }
        AddButton(screen, ObjectNames::LoadLevel, [this] { engine.scenes().LoadNow(SceneNames::Battle); });
    });
    engine.scenes().Register(SceneNames::Battle, [this](gh::Scene& s) {
        gh::Object& panels = Canvas(s, ObjectNames::Panels);
        gh::Object& instruction = panels.AddChild(ObjectNames::instructionPannel);
        // The OK button leads straight back to the selection, so the run ends without a fight.
        AddButton(instruction, ObjectNames::StartOk,
                  [this] { engine.scenes().LoadNow(SceneNames::CharacterSelection); });
        AddButton(instruction, ObjectNames::home);
    });
    ASSERT_TRUE(engine.scenes().StartWith(SceneNames::MainMenu));
    Autoplayer player(engine, {.seed = 9, .character = 2});
    EXPECT_EQ(player.character(), 2);
    RunUntilQuit(player, 2000);

    EXPECT_EQ(pressed, (std::vector<std::string>{ObjectNames::AcceptPolicy, ObjectNames::PlayLevel, "btns[2]",
                                                 ObjectNames::LoadLevel, ObjectNames::StartOk}));
    // Stops the test here on a wrong count, as the checks below index the list and take its last
    // element.
    ASSERT_EQ(pressedAt.size(), 5u);
    // Every screen is read a moment before its button is pressed.
    for (std::size_t i = 1; i < pressedAt.size(); ++i)
        EXPECT_GE(pressedAt[i] - pressedAt[i - 1], 0.25) << i;
    EXPECT_GE(pressedAt[0], 0.25);
    // Five waits of at least 0.25 s take 1.25 s or more; the upper bound shows that the player
    // does not dawdle either.
    EXPECT_LT(pressedAt.back(), 3.0);
    EXPECT_EQ(player.outcome(), Autoplayer::Outcome::Finished);
    EXPECT_TRUE(engine.quitRequested());
    // The line ends right after the number: no HUD text gave the fighter a name in these scenes.
    EXPECT_NE(player.Summary(0.5).find("autoplay: run finished\ncharacter: 2\n"), std::string::npos);
}

// The battle shows nothing to press, so after about 30 s the player holds Escape, which raises the
// pause panel, and then presses resume. The 40 s bound leaves room for one such round but not for
// a second, hence the single press expected.
TEST_F(AutoplayerOnScreens, ReachesForTheBackKeyWhenABattleShowsNothingNewAndGivesUpAtItsBound) {
    engine.scenes().Register(SceneNames::Battle, [this](gh::Scene& s) {
        gh::Object& panels = Canvas(s, ObjectNames::Panels);
        gh::Object& pause = panels.AddChild(ObjectNames::pausePannel);
        gh::Object* panel = &pause;
        AddButton(pause, ObjectNames::resume, [panel] { panel->SetActive(false); });
        AddButton(pause, ObjectNames::home);
        pause.SetActive(false);
        // The back key raises the pause panel, as the battle does.
        struct Back : gh::Behaviour {
            gh::Object* panel = nullptr;
            void OnUpdate() override {
                // Raises the panel on each frame the key is held, so a key that stayed down would
                // bring it back after resume.
                if (input().keyboard.Held(gh::KeyCode::Escape)) panel->SetActive(true);
            }
        };
        s.CreateObject("Controller").AddComponent<Back>().panel = &pause;
    });
    ASSERT_TRUE(engine.scenes().StartWith(SceneNames::Battle));
    Autoplayer player(engine, {.seed = 1, .character = 0, .giveUpAfter = 40});
    const int frames = RunUntilQuit(player, 5000);

    EXPECT_EQ(pressed, std::vector<std::string>{ObjectNames::resume});
    ASSERT_EQ(pressedAt.size(), 1u);
    EXPECT_GT(pressedAt[0], 30.0);
    EXPECT_LT(pressedAt[0], 31.0);
    EXPECT_EQ(player.outcome(), Autoplayer::Outcome::GaveUp);
    // Frames run times the frame length is the time played, which must match giveUpAfter.
    EXPECT_NEAR(static_cast<float>(frames) * kFrame, 40, 0.1);
    EXPECT_FALSE(engine.input().keyboard.Held(gh::KeyCode::Escape)) << "the key is let go again";
    EXPECT_NE(player.Summary(1).find("autoplay: gave up"), std::string::npos);
}

TEST_F(AutoplayerOnScreens, WorksTheTouchControlsOnlyWhileTheyAreOnScreen) {
    gh::AnimatorControllerDef def;
    // Idle is the one state there is, so both fighters have a state the player can read and
    // neither ever leaves it.
    def.name = "Still";
    def.states = {{FighterPoses::Idle, nullptr, 1, true, {}}};
    auto made = gh::AnimatorController::Create(def);
    ASSERT_TRUE(made) << made.reason();
    auto controller = *made;
    // Filled in by the scene builder during StartWith, so the test can move the opponent and hide
    // the controls later.
    gh::Object* opponentObject = nullptr;
    gh::Object* controlsObject = nullptr;
    engine.scenes().Register(SceneNames::Battle, [&](gh::Scene& s) {
        controlsObject = &Canvas(s, ObjectNames::cfpp);
        // The opponent starts 9 units to the right: out of reach, so the player has to walk in
        // first.
        for (auto [name, tag, x] :
             {std::tuple{"Me", Tags::Player1, 0.0f}, std::tuple{"Them", Tags::Player2, 9.0f}}) {
            gh::Object& f = s.CreateObject(name);
            f.SetTag(tag);
            f.transform().SetPosition({x, 0, 0});
            f.AddComponent<gh::Animator>(controller);
            if (std::string(tag) == Tags::Player2) opponentObject = &f;
        }
    });
    ASSERT_TRUE(engine.scenes().StartWith(SceneNames::Battle));
    Autoplayer player(engine, {.seed = 4, .character = 0});
    auto& touch = engine.input().touch;
    // Frames on which a fighting button is held: the guard within the opponent's reach, or a tap.
    auto run = [&](int frames) {
        int held = 0;
        for (int i = 0; i < frames; ++i) {
            player.BeforeFrame();
            engine.RunFrame(kFrame);
            // Adds at most 1 a frame however many buttons are down, so the result can be compared
            // with the number of frames.
            held += touch.ButtonHeld(Controls::Defend) || touch.ButtonHeld(Controls::Slash) ||
                    touch.ButtonHeld(Controls::Launcher);
        }
        return held;
    };
    run(30);
    // Positive is to the right, towards the opponent at x = 9.
    EXPECT_EQ(touch.Axis(Controls::Horizontal), 1) << "walks in from afar";
    opponentObject->transform().SetPosition({3, 0, 0});
    // Half of the 60 frames is enough, as the player may let go between one guard or tap and the
    // next.
    EXPECT_GE(run(60), 30) << "guards once in reach";
    EXPECT_EQ(touch.Axis(Controls::Horizontal), 0);
    // Only the Canvas component is switched off and its object stays active, so the player has to
    // heed the component's own flag.
    controlsObject->GetComponent<gh::Canvas>()->SetEnabled(false);
    // Zero over all 30 frames means that a button held until now is let go before the first of
    // them is counted.
    EXPECT_EQ(run(30), 0) << "hidden controls cannot be touched";
    EXPECT_FALSE(touch.ButtonHeld(Controls::Slash) || touch.ButtonHeld(Controls::Launcher) ||
                 touch.ButtonHeld(Controls::Defend));
}

// Shows a one-second video with the engine set as for a window, and checks that the player lets it
// play out before closing it, so that the result is Finished.
TEST(AutoplayerOnAdverts, WatchesAVideoToItsEndInAWindowThenClosesIt) {
    gh::EngineConfig windowed;
    windowed.headless = false;
    gh::Engine engine(windowed);
    engine.scenes().Register(SceneNames::Battle, [](gh::Scene&) {});
    ASSERT_TRUE(engine.scenes().StartWith(SceneNames::Battle));
    gh::AdvertService& ads = engine.adverts();
    ads.SetVideoSeconds(1);
    ads.videoNetwork().initialise("1234567", false);
    // Runs one frame more than the default load count, so the advert is ready when it is shown.
    for (int i = 0; i <= gh::AdvertService::kDefaultLoadFrames; ++i)
        engine.RunFrame(kFrame);
    std::optional<gh::VideoResult> result;
    // Kept in a local so that the callback's owner is still alive when the result arrives.
    auto owner = std::make_shared<gh::LifeToken>();
    ads.videoNetwork().show(std::nullopt,
                            gh::VideoShowOptions{owner, [&](gh::VideoResult r) { result = r; }});
    ASSERT_TRUE(ads.covering());
    Autoplayer player(engine, AutoplayConfig{});
    // Unscaled time, because game time stands still while an advert covers the screen.
    const double shownAt = engine.time().unscaledTime();
    double closedAt = 0;
    for (int i = 0; i < 300 && !result; ++i) {
        player.BeforeFrame();
        // Looked at between the player's turn and the frame, so the time noted is the one at which
        // the player closed the advert. The test for 0 keeps the first such moment.
        if (closedAt == 0 && !ads.covering()) closedAt = engine.time().unscaledTime();
        engine.RunFrame(kFrame);
    }
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, gh::VideoResult::Finished);
    // 1 s of video and 0.25 s before the close button is pressed.
    EXPECT_NEAR(closedAt - shownAt, 1.25, 0.05) << "played out, then a moment to find the close button";
}

// The script uses up frames 0 to 4, so the before-frame hook is first called with the frame
// counter at 5.
TEST(AutoplayHandOver, ThePlayerTakesOverOnceTheScriptHasRunOut) {
    gh::Engine engine;
    engine.scenes().Register("Empty", [](gh::Scene&) {});
    ASSERT_TRUE(engine.scenes().StartWith("Empty"));
    Options options;
    options.autoplay = true;
    options.scriptPath = "run.txt";
    auto script = ParseScript("frames 5\n", "run.txt");
    ASSERT_TRUE(script) << script.reason();
    Runner runner(engine, options, std::move(*script), [&] {
        engine.RunFrame(kFrame);
        return true;
    });
    std::vector<std::int64_t> seenAt;
    runner.SetBeforeFrame([&] {
        seenAt.push_back(engine.frame());
        // Asked for before frame 7 runs: the hook has seen 7, but the counter stays there because
        // that frame is not run.
        if (engine.frame() == 7) engine.RequestQuit();
    });
    EXPECT_EQ(runner.Run(), ExitCode::Finished);
    EXPECT_EQ(seenAt, (std::vector<std::int64_t>{5, 6, 7}));
    EXPECT_EQ(engine.frame(), 7) << "a quit before a frame stops the run before that frame";
}

// A suffix names a path when it is the whole path or starts right after a slash. "Button" does end
// the first path, but in the middle of the name okButton, so it does not count; a suffix longer
// than the path cannot match.
TEST(AutoplayHandOver, PathsNameTheirEndsAtASlash) {
    struct Case {
        const char* path;
        const char* suffix;
        bool names;
    };
    const Case cases[] = {
        {"Layer/panel/okButton", "okButton", true},
        {"Layer/panel/okButton", "panel/okButton", true},
        {"Layer/panel/okButton", "Layer/panel/okButton", true},
        {"Layer/panel/okButton", "Button", false},
        {"Layer/panel/okButton", "nel/okButton", false},
        {"Stages[2]", "Stages[2]/Floor", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathNames(c.path, c.suffix), c.names) << c.path << " " << c.suffix;
}

// Fractions are accepted and 7200 s holds when the flag is absent. Zero, negative numbers and
// words are refused, with a reason that names the flag.
TEST(AutoplayHandOver, TheLimitFlagTakesPositiveSeconds) {
    auto o = ParseOptions({"--autoplay", "--autoplay-limit", "90.5"});
    ASSERT_TRUE(o) << o.reason();
    EXPECT_EQ(o->autoplayLimit, 90.5);
    EXPECT_EQ(ParseOptions({"--autoplay"})->autoplayLimit, 7200);
    for (const char* bad : {"0", "-3", "soon"}) {
        const auto refused = ParseOptions({"--autoplay-limit", bad});
        EXPECT_FALSE(refused) << bad;
        EXPECT_NE(refused.reason().find("--autoplay-limit"), std::string::npos) << refused.reason();
    }
}

} // namespace
