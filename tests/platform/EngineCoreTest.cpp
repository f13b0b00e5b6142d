/*
 * Runs an engine by hand, one RunFrame at a time with the fixed step kFrame, and compares what was
 * recorded with the expected order. EngineCore tests start with a new engine and an empty log;
 * Load builds and starts a scene whose behaviours write to that log. The expectations rest on when
 * changes take effect: creation within the load or spawn, start and update in the next frame,
 * destruction and scene swaps at a frame's end. Times become frame counts, 0.5 s being 30 frames.
 * The signal, time scale, input and scene preparation tests build their own objects instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/core/Scene.h"
#include "platform/core/Signal.h"
#include "platform/engine/Engine.h"
#include "tests/support/TestClock.h"

namespace {

// Writes one line per hook, so the log shows the order across objects. The log pointer must be set
// before the first hook runs, or OnCreate would go through null.
struct Recorder : gh::Behaviour {
    std::vector<std::string>* log = nullptr;
    std::string id;
    void OnCreate() override { log->push_back(id + ".create"); }
    void OnStart() override { log->push_back(id + ".start"); }
    void OnUpdate() override { log->push_back(id + ".update"); }
    void OnLateUpdate() override { log->push_back(id + ".late"); }
    void OnDestroy() override { log->push_back(id + ".destroy"); }
};

class EngineCore : public ::testing::Test {
  protected:
    std::vector<std::string> log; // outlives the engine, whose scene records its destruction
    gh::Engine engine;

    // The fields are filled in after AddComponent returns. That is early enough inside a scene
    // builder or a template, where OnCreate waits until the building is over.
    Recorder& Add(gh::Object& o, std::string id) {
        auto& r = o.AddComponent<Recorder>();
        r.log = &log;
        r.id = std::move(id);
        return r;
    }
    // The builder stays registered under "Test", so a later LoadNow("Test") can run it again. A
    // failed ASSERT here leaves only Load, not the test that called it.
    void Load(std::function<void(gh::Scene&)> build) {
        engine.scenes().Register("Test", std::move(build));
        ASSERT_TRUE(engine.scenes().StartWith("Test"));
    }
    // Needs a scene to be running: call Load first, since the pointer is followed unchecked.
    gh::Scene& scene() { return *engine.scene(); }
};

// "off" is made inactive while the scene is being built, so not even its creation is logged. The
// others go through each stage together: both creates, both starts, both updates, both late
// updates.
TEST_F(EngineCore, EveryCreationOfALoadedSceneRunsBeforeAnyFirstFrame) {
    Load([&](gh::Scene& s) {
        Add(s.CreateObject("a"), "a");
        auto& b = s.CreateObject("b");
        Add(b.AddChild("child"), "child");
        auto& off = s.CreateObject("off");
        Add(off, "off");
        off.SetActive(false);
    });
    // Creation is finished when Load returns, before any frame has run.
    EXPECT_EQ(log, (std::vector<std::string>{"a.create", "child.create"}));
    engine.RunFrame(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"a.create", "child.create", "a.start", "child.start", "a.update",
                                             "child.update", "a.late", "child.late"}));
}

// Creation waits for the first activation and then happens inside SetActive, while the start waits
// for the next frame. Switching off and on again between two frames adds only another update and
// late update.
TEST_F(EngineCore, FirstFrameOnlyWhenFirstActiveAndReactivationRunsNeitherAgain) {
    gh::Object* off = nullptr;
    Load([&](gh::Scene& s) {
        off = &s.CreateObject("off");
        Add(*off, "off");
        off->SetActive(false);
    });
    engine.RunFrame(kFrame);
    EXPECT_TRUE(log.empty());
    off->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"off.create"}));
    engine.RunFrame(kFrame);
    off->SetActive(false);
    off->SetActive(true);
    engine.RunFrame(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"off.create", "off.start", "off.update", "off.late",
                                             "off.update", "off.late"}));
}

// A child keeps its own flag apart from its parent's: hiding the panel leaves activeSelf true and
// makes activeInHierarchy false. Only a change of an object's own flag is traced.
TEST_F(EngineCore, InactiveParentHidesChildrenAndActiveFlagIsTraced) {
    gh::Object* parent = nullptr;
    gh::Object* child = nullptr;
    Load([&](gh::Scene& s) {
        parent = &s.CreateObject("Panel");
        child = &parent->AddChild("Button");
    });
    std::vector<std::string> events;
    // Added after Load, so nothing from the building of the scene is counted.
    engine.trace().AddListener([&](const gh::TraceEvent& e) { events.push_back(e.ToJson()); });
    parent->SetActive(false);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    child->SetActive(false); // own flag changes: traced although it was hidden already
    parent->SetActive(true);
    EXPECT_FALSE(child->activeInHierarchy());
    // Panel off, Button off, Panel on. The button gets no event of its own when the panel hides
    // it, and f and t are 0 because no frame has run.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1], R"({"f":0,"t":0,"ev":"active","path":"Panel/Button","on":false})");
}

// Destroy only marks the object. Handles to it, to its behaviour and to its child stay usable
// until the end of the next frame run, when all three turn to none together.
TEST_F(EngineCore, HandlesGoToNoneAtTheEndOfTheFrameNotBefore) {
    gh::Ref<gh::Object> ref;
    gh::Ref<Recorder> behaviour;
    gh::Ref<gh::Object> child;
    Load([&](gh::Scene& s) {
        auto& o = s.CreateObject("victim");
        ref = &o;
        behaviour = &Add(o, "v");
        child = &o.AddChild("part");
    });
    engine.RunFrame(kFrame);
    ref->Destroy();
    EXPECT_TRUE(ref);
    EXPECT_TRUE(behaviour);
    engine.RunFrame(kFrame);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_TRUE(behaviour == nullptr);
    EXPECT_TRUE(child == nullptr);
    EXPECT_EQ(log.back(), "v.destroy");
    EXPECT_EQ(scene().roots().size(), 0u);
}

// The handle is already none when it is followed. EXPECT_DEATH runs the statement in a child
// process and looks for "destroyed" in its error output, so the test run itself goes on.
TEST_F(EngineCore, UsingAHandleToADestroyedObjectStopsADebugBuild) {
#ifdef NDEBUG
    GTEST_SKIP() << "the check is a debug build's";
#else
    gh::Ref<gh::Object> ref;
    Load([&](gh::Scene& s) { ref = &s.CreateObject("victim"); });
    ref->Destroy();
    engine.RunFrame(kFrame);
    EXPECT_DEATH((void)ref->name(), "destroyed");
#endif
}

// Update and EndFrame are called apart, as by a caller that draws between them. Update must leave
// marked objects alive, because the scene it returns is still to be drawn; EndFrame removes them.
TEST_F(EngineCore, AFrameIsUpdateThenTheDrawingThenTheEndOfFrame) {
    gh::Ref<gh::Object> victim;
    Load([&](gh::Scene& s) {
        victim = &s.CreateObject("victim");
        Add(*victim, "v");
    });
    victim->Destroy();
    gh::Scene* drawn = engine.Update(kFrame);
    ASSERT_EQ(drawn, engine.scene());
    EXPECT_TRUE(victim) << "what is destroyed this frame is still drawn";
    EXPECT_EQ(log.back(), "v.late");
    engine.EndFrame();
    EXPECT_TRUE(victim == nullptr);
    EXPECT_EQ(log.back(), "v.destroy");
}

TEST_F(EngineCore, ListenersHearOfEachNewSceneUntilTheyDisconnect) {
    engine.scenes().Register("Next", [](gh::Scene& s) { s.CreateObject("n"); });
    std::vector<std::string> heard;
    // The connection is returned to the caller, who decides by its lifetime how long the listener
    // is heard. The text added to the name shows that the builder has already run when the signal
    // is emitted.
    auto listen = [&] {
        return engine.scenes().sceneChanged.Connect(
            [&](gh::Scene& s) { heard.push_back(s.name() + (s.roots().empty() ? " empty" : " built")); });
    };
    {
        // Connected before Load, so the first scene is heard as well as the one that replaces it.
        auto connection = listen();
        Load([](gh::Scene& s) { s.CreateObject("t"); });
        engine.scenes().LoadNow("Next");
        engine.RunFrame(kFrame);
    }
    // The connection ended with the block above, so this third change is not heard.
    engine.scenes().LoadNow("Test");
    engine.RunFrame(kFrame);
    EXPECT_EQ(heard, (std::vector<std::string>{"Test built", "Next built"}));
}

// The first listener removes the second during Emit(1), giving 1 and still -1; Emit(2) reaches
// only the first, giving 2.
TEST(Signal, ACallerMayDisconnectWhileCalledAndAConnectionMayOutliveItsSignal) {
    auto signal = std::make_unique<gh::Signal<int>>();
    std::vector<int> heard;
    // Declared before the first listener, which captures it by reference and disconnects it later.
    gh::Signal<int>::Connection second;
    gh::Signal<int>::Connection first = signal->Connect([&](int v) {
        heard.push_back(v);
        second.Disconnect();
    });
    second = signal->Connect([&](int v) { heard.push_back(-v); });
    signal->Emit(1); // the copy of the list still calls the second listener this time
    signal->Emit(2);
    EXPECT_EQ(heard, (std::vector<int>{1, -1, 2}));
    signal.reset();
    first.Disconnect(); // harmless after the signal went
}

// The delay counts scaled time: 60 frames at scale 0 use up none of the half second.
TEST_F(EngineCore, DestructionAfterADelayFollowsGameTime) {
    gh::Ref<gh::Object> ref;
    Load([&](gh::Scene& s) { ref = &s.CreateObject("timed"); });
    engine.RunFrame(kFrame);
    ref->Destroy(0.5f);
    engine.time().SetTimeScale(0);
    for (int i = 0; i < 60; ++i)
        engine.RunFrame(kFrame);
    EXPECT_TRUE(ref);
    engine.time().SetTimeScale(1);
    // 29 frames make 0.483 s, just short of 0.5. The two frames after that reach 0.517 s, so the
    // check does not hang on how the sum rounds at exactly 30.
    for (int i = 0; i < 29; ++i)
        engine.RunFrame(kFrame);
    EXPECT_TRUE(ref);
    engine.RunFrame(kFrame);
    engine.RunFrame(kFrame);
    EXPECT_TRUE(ref == nullptr);
}

// A spawned object is built, placed and created before Spawn returns, so the caller can use it at
// once; its start comes with the next frame.
TEST_F(EngineCore, SpawnCreatesAtOnceAndStartsNextFrame) {
    auto tmpl = std::make_shared<gh::Template>(gh::Template{"Copy", [&](gh::Object& o) { Add(o, "copy"); }});
    Load([](gh::Scene&) {});
    engine.RunFrame(kFrame);
    gh::Object& copy = scene().Spawn(*tmpl, {1, 2, 3}, gh::Quat::Identity());
    EXPECT_EQ(copy.name(), "Copy");
    EXPECT_EQ(copy.transform().position(), (gh::Vec3{1, 2, 3}));
    EXPECT_EQ(log, (std::vector<std::string>{"copy.create"}));
    engine.RunFrame(kFrame);
    EXPECT_EQ(log[1], "copy.start");
}

// The parent's quarter turn about y carries the child's local z onto world x, so (0, 0, 1) lands
// at 10 + 1 = 11.
TEST_F(EngineCore, ChildWorldPoseFollowsParent) {
    gh::Object* child = nullptr;
    Load([&](gh::Scene& s) {
        auto& parent = s.CreateObject("p");
        parent.transform().SetPosition({10, 0, 0});
        parent.transform().SetRotation(gh::Quat::FromEuler(0, 90, 0));
        child = &parent.AddChild("c");
        child->transform().SetLocalPosition({0, 0, 1});
    });
    gh::Vec3 p = child->transform().position();
    EXPECT_NEAR(p.x, 11, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
    // Setting a world position has to go back through the parent's pose: the offset (0, 5, -2)
    // becomes local (2, 5, 0), and reading it must undo that.
    child->transform().SetPosition({10, 5, -2});
    gh::Vec3 back = child->transform().position();
    EXPECT_NEAR(back.y, 5, 1e-5);
    EXPECT_NEAR(back.z, -2, 1e-5);
}

// The hidden recorder was made first, yet the search by type passes over it because it is
// inactive. A path suffix matches whole names only: "gmRestart" does not find "xgmRestart", nor
// "Pannel/gmRestart" the button under "failPannel".
TEST_F(EngineCore, FindObjectOfTypeAndPathSuffixes) {
    Load([&](gh::Scene& s) {
        auto& hidden = s.CreateObject("hidden");
        Add(hidden, "h");
        hidden.SetActive(false);
        auto& panel = s.CreateObject("failPannel");
        Add(panel.AddChild("gmRestart"), "shown");
        s.CreateObject("xgmRestart");
    });
    EXPECT_EQ(scene().FindObjectOfType<Recorder>()->id, "shown");
    EXPECT_EQ(scene().FindByPathSuffix("gmRestart").size(), 1u);
    EXPECT_EQ(scene().FindByPathSuffix("failPannel/gmRestart").size(), 1u);
    EXPECT_EQ(scene().FindByPathSuffix("Pannel/gmRestart").size(), 0u);
}

// An unknown name is refused at the call, with false or null, and the running scene stays. The two
// refused calls leave two log events.
TEST_F(EngineCore, UnknownSceneChangesNothing) {
    Load([](gh::Scene& s) { s.CreateObject("stay"); });
    std::vector<std::string> logs;
    engine.trace().AddListener([&](const gh::TraceEvent& e) {
        if (e.kind == "log") logs.push_back(e.FieldText("text"));
    });
    EXPECT_FALSE(engine.scenes().LoadNow("Nowhere"));
    EXPECT_EQ(engine.scenes().LoadInBackground("Nowhere"), nullptr);
    engine.RunFrame(kFrame);
    EXPECT_EQ(scene().name(), "Test");
    EXPECT_EQ(logs.size(), 2u);
}

// LoadNow only asks for the swap; the old scene plays one more frame. The new scene's create is
// the last entry, so the old one's destruction comes before it and its start is left to a later
// frame.
TEST_F(EngineCore, LoadNowSwapsAtTheEndOfTheFrame) {
    engine.scenes().Register("Next", [&](gh::Scene& s) { Add(s.CreateObject("n"), "n"); });
    gh::Ref<Recorder> old;
    Load([&](gh::Scene& s) { old = &Add(s.CreateObject("o"), "o"); });
    engine.RunFrame(kFrame);
    engine.scenes().LoadNow("Next");
    EXPECT_EQ(scene().name(), "Test");
    engine.RunFrame(kFrame);
    EXPECT_EQ(scene().name(), "Next");
    EXPECT_TRUE(old == nullptr);
    EXPECT_EQ(log.back(), "n.create");
}

TEST_F(EngineCore, BackgroundLoadProgressRisesAndIsDoneBeforeTheSwap) {
    std::atomic<int> prepared{0};
    // Four copies of one counting step. The counter is atomic because steps may run off the main
    // thread.
    std::vector<gh::SceneManager::PrepareStep> steps(4, [&] { prepared.fetch_add(1); });
    engine.scenes().Register(
        "Big", [](gh::Scene& s) { s.CreateObject("big"); }, steps);
    Load([](gh::Scene&) {});
    auto load = engine.scenes().LoadInBackground("Big");
    ASSERT_NE(load, nullptr);
    std::vector<float> seen;
    while (!load->isDone()) {
        engine.RunFrame(kFrame);
        seen.push_back(load->progress());
        // Ends the test if the load stalls, instead of looping for ever.
        ASSERT_LT(seen.size(), 100u);
    }
    EXPECT_EQ(prepared.load(), 4);
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i], seen[i - 1]);
    EXPECT_GE(seen.size(), 4u); // deterministic runs see one step a frame
    EXPECT_FLOAT_EQ(seen.back(), 1.0f);
    EXPECT_EQ(scene().name(), "Big");
}

// Records how far its routine has come. The delayed call captures this, so it must not fire once
// the owner is gone.
struct RoutineOwner : gh::Behaviour {
    std::vector<std::string> steps;
    gh::Routine Waits() {
        steps.push_back("begin");
        co_await gh::WaitSeconds{1.0f};
        steps.push_back("after 1s");
        co_await gh::NextFrame{};
        steps.push_back("next frame");
    }
    void Begin() { StartRoutine(Waits()); }
    void Call(float delay) {
        Invoke("Later", delay, [this] { steps.push_back("called"); });
    }
};

// StartRoutine runs up to the first co_await before it returns, even at scale 0. The wait then
// counts game time, so 600 frames at scale 0 bring it no nearer.
TEST_F(EngineCore, RoutinesRunTheFirstStepAtOnceAndStandStillAtTimeScaleZero) {
    RoutineOwner* owner = nullptr;
    Load([&](gh::Scene& s) { owner = &s.CreateObject("r").AddComponent<RoutineOwner>(); });
    engine.RunFrame(kFrame);
    engine.time().SetTimeScale(0);
    owner->Begin();
    EXPECT_EQ(owner->steps, (std::vector<std::string>{"begin"}));
    for (int i = 0; i < 600; ++i)
        engine.RunFrame(kFrame);
    EXPECT_EQ(owner->steps.size(), 1u);
    engine.time().SetTimeScale(2);
    // 29 frames at scale 2 make 0.967 game seconds, one frame short of the wait.
    for (int i = 0; i < 29; ++i)
        engine.RunFrame(kFrame);
    EXPECT_EQ(owner->steps.size(), 1u);
    engine.RunFrame(kFrame); // 30 frames at scale 2 = 1 game second
    EXPECT_EQ(owner->steps.back(), "after 1s");
    engine.RunFrame(kFrame);
    EXPECT_EQ(owner->steps.back(), "next frame");
}

TEST_F(EngineCore, RoutinesAndCallsEndWithTheirOwner) {
    gh::Ref<RoutineOwner> owner;
    Load([&](gh::Scene& s) { owner = &s.CreateObject("r").AddComponent<RoutineOwner>(); });
    engine.RunFrame(kFrame);
    owner->Begin();
    owner->Call(0.1f);
    // One, although a delayed call is outstanding too: calls are counted separately, by
    // PendingCalls.
    EXPECT_EQ(engine.scheduler().RoutineCount(), 1u);
    owner->object().Destroy();
    for (int i = 0; i < 120; ++i)
        engine.RunFrame(kFrame);
    EXPECT_EQ(engine.scheduler().RoutineCount(), 0u);
    EXPECT_EQ(engine.scheduler().PendingCalls(), 0u);
}

// A call fires on the frame that reaches its time, not one later: 29 frames give 0.483 s, the 30th
// gives 0.5 s.
TEST_F(EngineCore, DelayedCallFiresOnTheFirstFrameAtItsTime) {
    RoutineOwner* owner = nullptr;
    Load([&](gh::Scene& s) { owner = &s.CreateObject("r").AddComponent<RoutineOwner>(); });
    engine.RunFrame(kFrame);
    owner->Call(0.5f);
    int frames = 0;
    while (owner->steps.empty() && frames < 100) {
        engine.RunFrame(kFrame);
        ++frames;
    }
    EXPECT_EQ(frames, 30);
}

// Holds are counted for each reason. Background is held twice, so releasing it once and then the
// advert still leaves the game stopped until Background is released again.
TEST_F(EngineCore, AHoldStopsTheGameNotTheFramesUntilEveryReasonIsReleased) {
    Load([&](gh::Scene& s) { Add(s.CreateObject("a"), "a"); });
    engine.RunFrame(kFrame);
    // Drops the create and start entries, so that whatever appears during the hold is a failure.
    log.clear();
    const double gameTime = engine.time().time(), unscaled = engine.time().unscaledTime();
    engine.Hold(gh::HoldReason::Background);
    engine.Hold(gh::HoldReason::Background);
    engine.Hold(gh::HoldReason::Advert);
    for (gh::HoldReason reason :
         {gh::HoldReason::Background, gh::HoldReason::Advert, gh::HoldReason::Background}) {
        // The frames run before the release, so each pass checks a state that is still held. Three
        // passes make the 30 frames by which unscaled time must advance while game time stands
        // still.
        for (int i = 0; i < 10; ++i)
            engine.RunFrame(kFrame);
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(engine.time().time(), gameTime);
        EXPECT_TRUE(engine.audio().muted());
        engine.Release(reason);
    }
    EXPECT_NEAR(engine.time().unscaledTime() - unscaled, 30 * kFrame, 1e-4);
    EXPECT_FALSE(engine.held());
    EXPECT_FALSE(engine.audio().muted());
    engine.RunFrame(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"a.update", "a.late"}));
    EXPECT_NEAR(engine.time().time() - gameTime, kFrame, 1e-6) << "no jump in game time";
}

struct TwoRoutines : gh::Behaviour {
    std::vector<std::string>* log = nullptr;
    // Both parameters are taken by value, so they live in the coroutine's own frame. A reference
    // to the step would dangle, since Begin returns long before the wait is over.
    gh::Routine After(float seconds, std::function<void()> step) {
        co_await gh::WaitSeconds{seconds};
        step();
    }
    void Begin(float seconds, std::function<void()> step) { StartRoutine(After(seconds, std::move(step))); }
    void OnLateUpdate() override { log->push_back("late"); }
};

// Both routines are due on the same frame, 7. The first shows an advert, which holds the game at
// once, so the second may not run until the hold is over: the advert closes on frame 8 and the
// second runs on 9.
TEST_F(EngineCore, AnAdvertShownByARoutineEndsTheGamesPartOfTheFrameUntilItCloses) {
    TwoRoutines* owner = nullptr;
    Load([&](gh::Scene& s) {
        owner = &s.CreateObject("r").AddComponent<TwoRoutines>();
        owner->log = &log;
    });
    engine.RunFrame(kFrame);
    // Adds the frame number, so the log shows when a thing happened and not just in what order.
    auto note = [this](const std::string& what) {
        log.push_back(what + " " + std::to_string(engine.frame()));
    };
    owner->Begin(0.1f, [&] {
        note("advert");
        engine.adverts().autoNetwork().showSplash(std::nullopt); // headless: closes on the next frame
    });
    owner->Begin(0.1f, [&] { note("second"); });
    int listener = engine.trace().AddListener([&](const gh::TraceEvent& e) {
        if (e.kind == "adshow" || e.kind == "adclose") note(e.kind);
    });
    for (int i = 0; i < 10; ++i)
        engine.RunFrame(kFrame);
    // The listener refers to note, a local of this test, while the fixture's engine lives on after
    // the test body.
    engine.trace().RemoveListener(listener);
    // Eleven frames, of which the one that showed the advert stops before its late step and the
    // next one, held from its start, runs none.
    EXPECT_EQ(std::erase_if(log, [](const std::string& line) { return line == "late"; }), 9u);
    const std::string due = std::to_string(1 + 6); // 0.1 s after frame 1
    EXPECT_EQ(log, (std::vector<std::string>{"advert " + due, "adshow " + due, "adclose 8", "second 9"}));
}

// Setting 0 twice counts once, and 1.5 is the second change.
TEST(TimeScale, IsTracedOnChangeOnly) {
    gh::Engine engine;
    int events = 0;
    engine.trace().AddListener([&](const gh::TraceEvent& e) { events += e.kind == "timescale"; });
    engine.time().SetTimeScale(0);
    engine.time().SetTimeScale(0);
    engine.time().SetTimeScale(1.5f);
    EXPECT_EQ(events, 2);
}

// Set calls take effect at Sample, which makes a button pressed for one sample and held for as
// long as it stays down. The strongest axis is judged by size without sign, so -0.9 beats 0.5.
TEST(InputKit, PressedOnlyOnTheFirstSampledFrameAndStrongestAxisWins) {
    gh::Input input;
    input.touch.SetButton(gh::InputSource::Script, "Slash", true);
    input.touch.SetAxis(gh::InputSource::Keyboard, "Horizontal", 0.5f);
    input.touch.SetAxis(gh::InputSource::Screen, "Horizontal", -0.9f);
    input.keyboard.Set(gh::InputSource::Keyboard, 'w', true);
    input.touch.BindKey("JumpButton", 'w');
    input.Sample();
    EXPECT_TRUE(input.touch.ButtonPressed("Slash"));
    EXPECT_FLOAT_EQ(input.touch.Axis("Horizontal"), -0.9f);
    EXPECT_TRUE(input.touch.KeyPressed('w'));
    input.Sample();
    EXPECT_FALSE(input.touch.ButtonPressed("Slash"));
    EXPECT_TRUE(input.touch.ButtonHeld("Slash"));
    EXPECT_FALSE(input.keyboard.Pressed('w'));
    EXPECT_TRUE(input.keyboard.Held('w'));
    // The keyboard still holds 'w', past its pressed frame. The new press comes from the screen
    // button bound to that key, so a binding works from button to key as well.
    input.touch.SetButton(gh::InputSource::Screen, "JumpButton", true);
    input.Sample();
    EXPECT_TRUE(input.touch.KeyPressed('w'));
}

// A tap quicker than a frame: down and up between two samples.
TEST(InputKit, ATapBetweenTwoSamplesIsPressedAndHeldForOneFrame) {
    gh::Input input;
    input.keyboard.Set(gh::InputSource::Keyboard, 'f', true);
    // The release does not wipe out the press: it is kept until one Sample has reported it, and
    // the next Sample ends it.
    input.keyboard.Set(gh::InputSource::Keyboard, 'f', false);
    input.touch.SetButton(gh::InputSource::Screen, "Slash", true);
    input.touch.SetButton(gh::InputSource::Screen, "Slash", false);
    input.Sample();
    EXPECT_TRUE(input.keyboard.Pressed('f'));
    EXPECT_TRUE(input.keyboard.Held('f'));
    EXPECT_TRUE(input.touch.ButtonPressed("Slash"));
    EXPECT_TRUE(input.touch.ButtonHeld("Slash"));
    input.Sample();
    EXPECT_FALSE(input.keyboard.Held('f'));
    EXPECT_FALSE(input.touch.ButtonHeld("Slash"));
    input.keyboard.Set(gh::InputSource::Keyboard, 'f', true);
    // Unlike a plain release, this drops the waiting press too, so the key is not held for even
    // one frame.
    input.keyboard.ReleaseAll(); // the window lost the focus before the frame
    input.Sample();
    EXPECT_FALSE(input.keyboard.Held('f'));
}

} // namespace

// A scene prepared ahead has its steps run once, off the main thread, and loads as it would have;
// a headless run prepares nothing ahead (its steps run when the scene loads).
TEST(ScenePreparation, AheadRunsEachStepOnceOffTheMainThreadWhereFramesAreTimed) {
    // The four cases cross headless or timed runs with loading at once or in the background, each
    // with an engine of its own.
    struct Case {
        bool headless;
        bool inBackground;
    };
    for (const Case& c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(std::to_string(c.headless) + " " + std::to_string(c.inBackground));
        gh::EngineConfig config;
        config.headless = c.headless;
        gh::Engine engine(config);
        std::atomic<int> runs{0};
        std::mutex guard;
        std::vector<std::thread::id> threads;
        std::vector<gh::SceneManager::PrepareStep> steps(3, [&] {
            runs.fetch_add(1);
            // Steps may run on several threads at the same time, and a vector cannot take pushes
            // from more than one without a lock.
            const std::lock_guard lock(guard);
            threads.push_back(std::this_thread::get_id());
        });
        engine.scenes().Register("First", [](gh::Scene& s) { s.CreateObject("first"); });
        engine.scenes().Register(
            "Next", [](gh::Scene& s) { s.CreateObject("next"); }, steps);
        ASSERT_TRUE(engine.scenes().StartWith("First"));
        EXPECT_TRUE(engine.scenes().PrepareAhead("Next"));
        EXPECT_TRUE(engine.scenes().PrepareAhead("Next")); // already under way: not again
        EXPECT_FALSE(engine.scenes().PrepareAhead("Nowhere"));
        if (c.inBackground) {
            auto load = engine.scenes().LoadInBackground("Next");
            ASSERT_NE(load, nullptr);
            for (int frame = 0; !load->isDone(); ++frame) {
                ASSERT_LT(frame, 100000);
                engine.RunFrame(kFrame);
                // In a timed run the frames would otherwise spin faster than the workers finish.
                // With this pause the limit of 100000 frames allows at least 10 s.
                if (!c.headless) std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        } else {
            engine.scenes().LoadNow("Next");
        }
        // After LoadNow this single frame must be enough, even if steps are still running on other
        // threads, so the swap has to wait for them.
        engine.RunFrame(kFrame);
        ASSERT_NE(engine.scene(), nullptr);
        EXPECT_EQ(engine.scene()->name(), "Next");
        EXPECT_EQ(runs.load(), 3);
        const bool ranOnTheMainThread =
            std::count(threads.begin(), threads.end(), std::this_thread::get_id()) > 0;
        // Only a headless LoadNow runs the steps on the main thread. A background load keeps them
        // off it even when headless.
        EXPECT_EQ(ranOnTheMainThread, c.headless && !c.inBackground);
        // Prepared once for good: loading it again runs nothing.
        engine.scenes().LoadNow("First");
        engine.RunFrame(kFrame);
        engine.scenes().LoadNow("Next");
        engine.RunFrame(kFrame);
        // Still 3 and not 6: leaving the scene and coming back does not repeat its steps.
        EXPECT_EQ(runs.load(), 3);
    }
}
