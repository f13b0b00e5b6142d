/*
 * Drives an animation controller through an engine in frames of fixed length and compares what can
 * be observed with hand-computed values: current state, normalized time, hook calls, clip
 * messages, trace events and bone poses. A test calls Load first, because that builds the scene
 * and fills in the pointers the other helpers use. Hooks and message receivers append text to one
 * shared log, which keeps their relative order and is emptied between steps, while state entries
 * and triggers are gathered separately from the engine's trace. Two tests run without an engine,
 * one sampling a bone track directly and one feeding faulty definitions to the controller's
 * factory.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>

#include "platform/animation/Animation.h"
#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"

namespace {

// Quarter-second frames over one-second clips: normalized time moves by exactly 0.25 a frame.
constexpr float kStep = 0.25f;

// Length is in seconds, while event times are fractions of the clip: an event at 0.5 in a
// two-second clip is due after one second at speed 1. The clip is handed out as const, so several
// definitions can share it.
std::shared_ptr<const gh::Clip> ClipOf(float length, std::vector<gh::ClipEvent> events = {},
                                       std::vector<gh::BoneTrack> tracks = {}) {
    auto clip = std::make_shared<gh::Clip>();
    clip->length = length;
    clip->events = std::move(events);
    clip->tracks = std::move(tracks);
    return clip;
}

std::string Fmt(std::string_view what, const gh::StateInfo& s) {
    char time[32];
    // Three significant digits with trailing zeros dropped, so 0.25 prints as "0.25" and 1.0 as
    // "1". The expected log lines depend on this form.
    std::snprintf(time, sizeof time, "%.3g", static_cast<double>(s.normalizedTime));
    return std::string(what) + " " + std::string(s.name) + " " + time;
}

// Keeps a reference to the caller's vector, so that vector must live as long as the hook. The
// fixture passes its own log, and hooks on different states then write into one sequence.
struct HookLog : gh::StateHook {
    explicit HookLog(std::vector<std::string>& out) : log(out) {}
    std::vector<std::string>& log;
    void OnStateEnter(gh::Animator&, const gh::StateInfo& s, int) override { log.push_back(Fmt("enter", s)); }
    void OnStateUpdate(gh::Animator&, const gh::StateInfo& s, int) override {
        log.push_back(Fmt("update", s));
    }
    void OnStateExit(gh::Animator&, const gh::StateInfo& s, int) override { log.push_back(Fmt("exit", s)); }
};

struct MessageLog : gh::Behaviour {
    // Must be set right after the component is added, before the first message arrives, because
    // OnMessage uses it without a null check.
    std::vector<std::string>* log = nullptr;
    void OnMessage(std::string_view name, const gh::MessageArg& arg) override {
        // The text is added only when there is some: a message "mid" with text "m" gives "mid:m",
        // one without text gives just its name.
        log->push_back(std::string(name) + (arg.text.empty() ? "" : ":" + arg.text));
    }
};

// Idle (looping) -> Slash on the trigger "Slash"; Slash (one second) -> Idle at its end.
gh::AnimatorControllerDef SlashDef() {
    gh::AnimatorControllerDef def;
    def.name = "Slasher";
    def.parameters = {{"Slash", gh::ParameterKind::Trigger},
                      {"Walk", gh::ParameterKind::Bool},
                      {"health", gh::ParameterKind::Float, 1}};
    // The order matters to the tests, which change this definition by index: states[0] is Idle
    // with its trigger transition first, states[1] is Slash. Idle also serves as the default
    // state, as no other is named.
    def.states = {
        {.name = "Idle",
         .clip = ClipOf(1),
         .loop = true,
         .transitions = {{.to = "Slash", .conditions = {gh::ConditionDef::Trigger("Slash")}}}},
        {.name = "Slash", .clip = ClipOf(1), .transitions = {{.to = "Idle", .exitTime = 1.0f}}},
    };
    return def;
}

// Inside this fixture and its tests the plain name Animator means the fixture, so the component
// under test has to be written gh::Animator.
class Animator : public ::testing::Test {
  protected:
    // Declared before the engine because members are destroyed in reverse order: hooks and
    // behaviours owned by the engine's scene still refer to this vector.
    std::vector<std::string> log; // hook calls and messages; outlives the engine
    gh::Engine engine;
    std::vector<gh::TraceEvent> traced; // "anim" and "trigger" events
    gh::Object* hero = nullptr;
    gh::Animator* anim = nullptr;

    /// Loads a scene with the object "Hero" running `def`; `extra` adds to the scene first.
    void Load(gh::AnimatorControllerDef def, const std::function<void(gh::Scene&, gh::Object&)>& extra = {}) {
        auto made = gh::AnimatorController::Create(std::move(def));
        // A refused definition throws here with its reason, so a test fails with a useful message
        // before the result is dereferenced.
        if (!made) throw std::runtime_error(made.reason());
        auto controller = *made;
        engine.scenes().Register("Test", [&](gh::Scene& s) {
            hero = &s.CreateObject("Hero");
            // Runs before the hero gets its Animator, so child bones and message receivers added
            // here already exist when the Animator is attached.
            if (extra) extra(s, *hero);
            anim = &hero->AddComponent<gh::Animator>(controller);
        });
        if (!engine.scenes().StartWith("Test")) throw std::runtime_error("scene did not load");
        // Added after the scene has started, so events from loading are not collected. State
        // entries are not lost by this, since the default state is entered on the first frame.
        engine.trace().AddListener([this](const gh::TraceEvent& e) {
            // Both kinds go into one list, so a test can also check their order relative to each
            // other.
            if (e.kind == "anim" || e.kind == "trigger") traced.push_back(e);
        });
    }
    void HookEveryState() {
        // Needs a loaded scene. Each state gets its own HookLog, and since hooks of one state run
        // in the order they were added, a hook meant to act first must be added before this call.
        for (const auto& s : anim->controller()->states())
            anim->AddHook<HookLog>(s.name, log);
    }
    void Frames(int n, float seconds = kStep) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame(seconds);
    }
    std::string State() const { return std::string(anim->currentState().name); }
    // Lists states in the order they were entered, starting with the default state. A state
    // entered twice appears twice.
    std::vector<std::string> Entered() const {
        std::vector<std::string> out;
        for (const auto& e : traced)
            if (e.kind == "anim") out.push_back(e.FieldText("state"));
        return out;
    }
    // Returns the lines so far and leaves the log empty, so the next check sees only what happened
    // since. Some tests call it just to discard earlier lines.
    std::vector<std::string> TakeLog() { return std::exchange(log, {}); }
};

TEST_F(Animator, TriggerFiresOneTransitionAndWaitsUntilATransitionConsumesIt) {
    Load(SlashDef());
    Frames(1);
    anim->SetTrigger("Slash");
    // The first of these frames moves Idle to 0.25 and then enters Slash at 0, using up the
    // trigger. The second takes Slash to 0.25, where nothing is left to fire.
    Frames(2);
    EXPECT_EQ(Entered(), (std::vector<std::string>{"Idle", "Slash"}));
    EXPECT_FALSE(anim->IsTriggerSet("Slash"));

    // Slash has no transition on the trigger: it stays pending through the state and fires from Idle.
    anim->SetTrigger("Slash");
    Frames(3); // the last of these reaches Slash's exit time
    EXPECT_EQ(State(), "Idle");
    // Although Idle is entered with the trigger already set, it does not leave again in the same
    // frame: an update takes one transition, so the next one waits for the following frame.
    EXPECT_TRUE(anim->IsTriggerSet("Slash"));
    Frames(1);
    EXPECT_EQ(State(), "Slash");
    EXPECT_FALSE(anim->IsTriggerSet("Slash"));
    EXPECT_EQ(Entered(), (std::vector<std::string>{"Idle", "Slash", "Idle", "Slash"}));
}

TEST_F(Animator, TracesTriggersAndEnteredStates) {
    Load(SlashDef());
    Frames(1);
    anim->SetTrigger("Slash");
    Frames(1);
    ASSERT_EQ(traced.size(), 3u);
    // The time is the clock after the frame's step: frame 1 of 0.25 seconds is stamped 0.25,
    // although the state itself starts at normalized time 0.
    EXPECT_EQ(traced[0].ToJson(), R"({"f":1,"t":0.25,"ev":"anim","path":"Hero","state":"Idle"})");
    EXPECT_EQ(traced[1].kind, "trigger");
    EXPECT_EQ(traced[1].FieldText("path"), "Hero");
    EXPECT_EQ(traced[1].FieldText("name"), "Slash");
    EXPECT_EQ(traced[2].FieldText("state"), "Slash");
    EXPECT_EQ(traced[2].frame, 2);
}

struct ExitCase {
    const char* name;
    // In passes of the clip, so 1.5 means halfway through the second pass. When empty, the
    // transition depends on its conditions alone.
    std::optional<float> exitTime;
    bool loop;
    std::optional<bool> go; // the "Go" condition and its value, if the transition has one
    int frame;              // frame on which B is entered; 0 for never (within 10 frames)
};

// GoogleTest finds this overload by argument lookup and uses it to show the parameter, which
// otherwise would be printed as raw bytes.
void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.name;
}

class AnimatorExitTime : public Animator, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(AnimatorExitTime, FiresOnceTheStateHasRunThatLong) {
    const ExitCase& c = GetParam();
    gh::AnimatorControllerDef def;
    // The parameter gets its value as the default and is never changed during the run. A case with
    // go set to false therefore has a condition that cannot be met, and B is never entered.
    def.parameters = {{"Go", gh::ParameterKind::Bool, c.go.value_or(false) ? 1.f : 0.f}};
    gh::TransitionDef toB{.to = "B", .exitTime = c.exitTime};
    if (c.go) toB.conditions = {gh::ConditionDef::Bool("Go", true)};
    // B has no transitions, so once entered it stays current and the check after each frame cannot
    // miss it.
    def.states = {{.name = "A", .clip = ClipOf(1), .loop = c.loop, .transitions = {toB}}, {.name = "B"}};
    Load(def);
    int entered = 0;
    // Ten frames reach time 2.25, beyond the largest exit time of 1.5, so a result of 0 really
    // means the transition did not fire.
    for (int f = 1; f <= 10 && !entered; ++f) {
        Frames(1);
        if (State() == "B") entered = f;
    }
    EXPECT_EQ(entered, c.frame);
}

// Frame 1 enters A at time 0; frame k sees time (k - 1) / 4.
INSTANTIATE_TEST_SUITE_P(Cases, AnimatorExitTime,
                         ::testing::Values(ExitCase{"Half", 0.5f, false, std::nullopt, 3},
                                           ExitCase{"End", 1.0f, false, std::nullopt, 5},
                                           ExitCase{"SecondPassOfALoop", 1.5f, true, std::nullopt, 7},
                                           ExitCase{"HeldLastPose", 1.5f, false, std::nullopt, 7},
                                           ExitCase{"ConditionsAloneFireAtOnce", std::nullopt, false, true,
                                                    1},
                                           ExitCase{"ConditionsWaitForTheExitTime", 0.5f, false, true, 3},
                                           ExitCase{"ConditionsMustStillHold", 0.5f, false, false, 0}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(Animator, AnyStateTransitionsComeFirstAndReenterOnlyWhenAllowed) {
    gh::AnimatorControllerDef def = SlashDef();
    def.parameters.push_back({"Hurt", gh::ParameterKind::Trigger});
    def.parameters.push_back({"Stagger", gh::ParameterKind::Trigger});
    def.states.push_back(
        {.name = "Hurt", .clip = ClipOf(1), .transitions = {{.to = "Idle", .exitTime = 1.0f}}});
    // Both lead to Hurt, but only the second may fire while Hurt is already current. The pair
    // separates a blocked re-entry from an allowed one.
    def.anyStateTransitions = {
        {.to = "Hurt", .conditions = {gh::ConditionDef::Trigger("Hurt")}},
        {.to = "Hurt", .conditions = {gh::ConditionDef::Trigger("Stagger")}, .canTransitionToSelf = true},
    };
    Load(def);
    HookEveryState();
    Frames(1);
    anim->SetTrigger("Slash");
    anim->SetTrigger("Hurt");
    Frames(1);
    // Slash was also possible from Idle in this frame, and its trigger was set first. Hurt wins
    // because transitions from any state are examined before those of the current state.
    EXPECT_EQ(State(), "Hurt");
    EXPECT_TRUE(anim->IsTriggerSet("Slash")) << "only the transition that fired consumes its triggers";

    // Moves Hurt on to 0.25, so that a re-entry in the next frame would show as a time of 0 in
    // place of 0.5.
    Frames(1);
    anim->SetTrigger("Hurt");
    TakeLog();
    Frames(1);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"update Hurt 0.5"})) << "no re-entry without permission";
    EXPECT_TRUE(anim->IsTriggerSet("Hurt"));

    // The Hurt trigger is still pending, and its transition comes first in the list. Being blocked
    // from re-entry, it is passed over and does not keep the second one from firing.
    anim->SetTrigger("Stagger");
    Frames(1);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"exit Hurt 0.75", "enter Hurt 0", "update Hurt 0"}));
}

TEST_F(Animator, HooksRunExitOfOldThenEntryOfNewInTheSameUpdate) {
    Load(SlashDef());
    HookEveryState();
    Frames(1);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"enter Idle 0", "update Idle 0"}));
    anim->SetTrigger("Slash");
    Frames(1);
    // Time advances before transitions are examined, so the exit reports 0.25, the time Idle had
    // reached. Idle gets no update call in the frame that leaves it; the update goes to the new
    // state.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"exit Idle 0.25", "enter Slash 0", "update Slash 0"}));
    Frames(4);
    EXPECT_EQ(TakeLog(),
              (std::vector<std::string>{"update Slash 0.25", "update Slash 0.5", "update Slash 0.75",
                                        "exit Slash 1", "enter Idle 0", "update Idle 0"}));
}

TEST_F(Animator, NormalizedTimeFollowsSpeedAndLengthAndRisesPastOneOnLaterPasses) {
    struct WindowProbe : gh::StateHook {
        std::vector<float> times;
        void OnStateUpdate(gh::Animator&, const gh::StateInfo& s, int) override {
            times.push_back(s.normalizedTime);
        }
    };
    gh::AnimatorControllerDef def;
    def.states = {{.name = "Spin", .clip = ClipOf(2), .speed = 2, .loop = true}}; // one pass a second
    Load(def);
    auto* probe = anim->AddHook<WindowProbe>("Spin");
    ASSERT_NE(probe, nullptr);
    // A frame adds 0.125 * 2 / 2 = 0.125, and the first sees time 0, so the 21st sees 20 * 0.125 =
    // 2.5. These steps are exact in binary, which is why the window can be compared with plain
    // equality.
    Frames(21, 0.125f);
    ASSERT_EQ(probe->times.size(), 21u);
    EXPECT_FLOAT_EQ(probe->times[1], 0.125f);
    EXPECT_FLOAT_EQ(probe->times.back(), 2.5f);
    std::vector<float> inWindow;
    for (float t : probe->times)
        if (t >= 0.3f && t <= 0.5f) inWindow.push_back(t);
    // On the second pass the same poses come at 1.375 and 1.5. The time is not wrapped back to
    // 0..1, so a window check must do that itself to match later passes.
    EXPECT_EQ(inWindow, (std::vector<float>{0.375f, 0.5f})) << "the window is met on the first pass only";
}

TEST_F(Animator, ClipEventsReachTheObjectsBehavioursOncePerPass) {
    gh::AnimatorControllerDef def;
    def.states = {{.name = "Loop",
                   .clip = ClipOf(1, {{0.5f, "mid", {"m", 0, {}}}, {0.0f, "begin", {}}}),
                   .loop = true}};
    Load(def, [this](gh::Scene&, gh::Object& o) { o.AddComponent<MessageLog>().log = &log; });
    Frames(9); // up to time 2
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"begin", "mid:m", "begin", "mid:m", "begin"}));
    // Goes from time 2 to 4, giving events at 2.5, 3, 3.5 and 4. The "begin" at 2 was sent by the
    // previous frame and is not repeated: a frame covers the times after its start up to and
    // including its end.
    Frames(1, 2.0f); // one long frame crosses two passes
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"mid:m", "begin", "mid:m", "begin"}));
}

TEST_F(Animator, EndOfClipEventIsDeliveredOnceEvenWhenItsStateIsLeftAtThatMoment) {
    auto voice = std::make_shared<int>(7);
    gh::AnimatorControllerDef def;
    def.parameters = {{"ShowFight", gh::ParameterKind::Trigger}};
    def.states = {
        {.name = "Hidden",
         .transitions = {{.to = "Fight", .conditions = {gh::ConditionDef::Trigger("ShowFight")}}}},
        {.name = "Fight",
         .clip = ClipOf(1, {{1.0f, "animationEnded", {}}, {0.5f, "PlayVoice", {"", 0, voice}}}),
         .transitions = {{.to = "Hidden", .exitTime = 1.0f}}},
    };
    const gh::MessageArg* voiceArg = nullptr;
    struct VoiceCheck : MessageLog {
        const gh::MessageArg** seen = nullptr;
        void OnMessage(std::string_view name, const gh::MessageArg& arg) override {
            // The address is read after later frames have run, so the argument must outlive the
            // delivery of the message.
            if (name == "PlayVoice") *seen = &arg;
            MessageLog::OnMessage(name, arg);
        }
    };
    Load(def, [&](gh::Scene&, gh::Object& o) {
        auto& v = o.AddComponent<VoiceCheck>();
        v.log = &log;
        v.seen = &voiceArg;
    });
    Frames(1);
    anim->SetTrigger("ShowFight");
    // Fight is entered on the first of these frames and reaches 1.0 on the fifth. That frame sends
    // the end event and also takes the exit, and the remaining frames in Hidden must not send it
    // again.
    Frames(10);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"PlayVoice", "animationEnded"}));
    ASSERT_NE(voiceArg, nullptr);
    // Shared pointers compare by address, so this proves that the very same asset arrives, not
    // merely one with an equal value.
    EXPECT_EQ(voiceArg->asset, voice);
    EXPECT_EQ(State(), "Hidden");
}

TEST_F(Animator, EventsOfAStateThatDoesNotLoopComeOnItsOnlyPass) {
    gh::AnimatorControllerDef def;
    def.states = {{.name = "Held", .clip = ClipOf(1, {{1.0f, "end", {}}, {0.0f, "start", {}}})}};
    Load(def, [this](gh::Scene&, gh::Object& o) { o.AddComponent<MessageLog>().log = &log; });
    Frames(12);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"start", "end"}));
    // Twelve frames give 11 * 0.25 = 2.75. Time keeps rising after the clip has ended, though no
    // further events come, which is what lets exit times above 1 work in such a state.
    EXPECT_FLOAT_EQ(anim->currentState().normalizedTime, 2.75f);
}

TEST_F(Animator, SwitchedOffControllerStandsStillWithItsTriggerPending) {
    Load(SlashDef());
    HookEveryState();
    Frames(2);
    TakeLog();
    // Unlike deactivating the object, this rewinds nothing: state, time and triggers stay as they
    // are.
    anim->SetEnabled(false);
    anim->SetTrigger("Slash");
    Frames(3);
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(State(), "Idle");
    EXPECT_FLOAT_EQ(anim->currentState().normalizedTime, 0.25f);
    EXPECT_TRUE(anim->IsTriggerSet("Slash"));
    anim->SetEnabled(true);
    Frames(1);
    // Idle continues from 0.25 to 0.5, so the three frames spent switched off do not count.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"exit Idle 0.5", "enter Slash 0", "update Slash 0"}));
}

TEST_F(Animator, TimeScaleZeroFreezesGameTimeAnimatorsButNotUnscaledOnes) {
    gh::Animator* banner = nullptr;
    Load(SlashDef(), [&](gh::Scene& s, gh::Object&) {
        banner =
            &s.CreateObject("Banner").AddComponent<gh::Animator>(*gh::AnimatorController::Create(SlashDef()));
        banner->SetUpdateMode(gh::AnimatorUpdateMode::UnscaledTime);
    });
    // Hooks are put on the hero's animator only, so the empty log below says nothing about the
    // banner, which keeps running.
    HookEveryState();
    Frames(2);
    TakeLog();
    engine.time().SetTimeScale(0);
    anim->SetTrigger("Slash");
    banner->SetTrigger("Slash");
    Frames(2);
    EXPECT_TRUE(TakeLog().empty()) << "no hook runs while game time stands still";
    EXPECT_EQ(State(), "Idle");
    EXPECT_FLOAT_EQ(anim->currentState().normalizedTime, 0.25f);
    EXPECT_TRUE(anim->IsTriggerSet("Slash"));
    EXPECT_EQ(banner->currentState().name, "Slash");
    // Of the two frames at time scale 0, the first makes the banner enter Slash at 0 and the
    // second takes it to 0.25.
    EXPECT_FLOAT_EQ(banner->currentState().normalizedTime, 0.25f);

    engine.time().SetTimeScale(1);
    Frames(1);
    EXPECT_EQ(State(), "Slash");
}

// Hero/Arm/Hand, with the hand animated about Y and along Z.
gh::BoneTrack HandTrack(float fromDeg, float toDeg,
                        gh::Interpolation interpolation = gh::Interpolation::Linear) {
    // Two keys at times 0 and 1: the yaw goes from one angle to the other while the Z offset grows
    // from 0 to 2, so halfway the offset is 1.
    return {"Hand", {{0, {0, fromDeg, 0}, {}}, {1, {0, toDeg, 0}, {0, 0, 2}}}, interpolation};
}

::testing::AssertionResult SameRotation(const gh::Quat& a, const gh::Quat& b) {
    // A quaternion and its negative are the same rotation, hence the absolute value. For unit
    // quaternions the dot is the cosine of half the angle between them, so the limit of 0.99999
    // allows about half a degree.
    float dot = std::fabs(a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z);
    if (dot > 0.99999f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ (|dot| " << dot << ")";
}

TEST(AnimationPose, TracksInterpolateBetweenKeysAndHoldOutsideThem) {
    // The keys start at 0.2 and end at 0.8, leaving room to sample on both sides. At 0.35 the
    // fraction is 0.15 / 0.6 = 0.25: linear gives 22.5 degrees, and the smooth curve 3u² - 2u³
    // gives 0.15625, or 14.0625 degrees.
    gh::BoneTrack track{"Hand", {{0.2f, {0, 0, 0}, {0, 0, 0}}, {0.8f, {0, 90, 0}, {0, 0, 6}}}};
    struct Case {
        gh::Interpolation interpolation;
        float t;
        float degrees; // about Y
        float z;
    };
    for (const Case& c :
         {Case{gh::Interpolation::Linear, 0.35f, 22.5f, 1.5f},
          Case{gh::Interpolation::Smooth, 0.35f, 14.0625f, 0.9375f},
          Case{gh::Interpolation::Linear, 0.1f, 0, 0}, Case{gh::Interpolation::Smooth, 0.9f, 90, 6}}) {
        track.interpolation = c.interpolation;
        gh::BonePose pose = gh::SampleTrack(track, c.t);
        EXPECT_TRUE(SameRotation(pose.rotation, gh::Quat::FromEuler(0, c.degrees, 0))) << c.t;
        EXPECT_NEAR(pose.offset.z, c.z, 1e-4f) << c.t;
    }
}

TEST_F(Animator, PoseIsWrittenOnTheNamedBoneRelativeToItsRestPose) {
    gh::AnimatorControllerDef def;
    def.states = {{.name = "Swing", .clip = ClipOf(1, {}, {HandTrack(0, 90)})}};
    // The copy shares the same clip and differs only in looping, so a difference between hero and
    // twin comes from that flag.
    gh::AnimatorControllerDef looping = def;
    looping.states[0].loop = true;
    gh::Object* arm = nullptr;
    gh::Object* hand = nullptr;
    gh::Object* twinHand = nullptr;
    const gh::Quat rest = gh::Quat::FromEuler(0, 0, 30);
    Load(def, [&](gh::Scene& s, gh::Object& o) {
        arm = &o.AddChild("Arm");
        // Two levels below the hero, so the bone has to be found by name deeper than the direct
        // children. The twin has a bone of the same name, and each animator must move only its
        // own.
        hand = &arm->AddChild("Hand");
        hand->transform().SetLocalPosition({0, 1, 0});
        hand->transform().SetLocalRotation(rest);
        gh::Object& twin = s.CreateObject("Twin");
        twinHand = &twin.AddChild("Hand");
        twin.AddComponent<gh::Animator>(*gh::AnimatorController::Create(looping));
    });
    Frames(3); // time 0.5
    // The animated turn is multiplied on the right of the rest rotation, so it acts in the bone's
    // own rest frame. Swapping the factors would give a different pose, as the two turns have
    // different axes.
    EXPECT_TRUE(SameRotation(hand->transform().localRotation(), rest * gh::Quat::FromEuler(0, 45, 0)));
    EXPECT_NEAR(hand->transform().localPosition().z, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(hand->transform().localPosition().y, 1.0f);
    EXPECT_EQ(arm->transform().localRotation(), gh::Quat::Identity()) << "bones without a track stay put";
    Frames(10); // time 3.0: a state that does not loop holds its last pose, a looping one starts over
    EXPECT_TRUE(SameRotation(hand->transform().localRotation(), rest * gh::Quat::FromEuler(0, 90, 0)));
    Frames(1);
    // At time 3.25 the looping clip is a quarter through its fourth pass, and 0.25 * 90 = 22.5
    // degrees.
    EXPECT_TRUE(SameRotation(twinHand->transform().localRotation(), gh::Quat::FromEuler(0, 22.5f, 0)));
    hero->SetActive(false); // rewinds, and shows the first pose of the default state at once
    EXPECT_TRUE(SameRotation(hand->transform().localRotation(), rest));
}

TEST_F(Animator, TransitionCrossFadesPosesOverItsBlendTime) {
    gh::AnimatorControllerDef def = SlashDef();
    // Each state holds a constant yaw, 0 in Idle and 90 in Slash, so any angle in between comes
    // from the blend alone.
    def.states[0].clip = ClipOf(1, {}, {HandTrack(0, 0)});
    def.states[0].transitions[0].blendSeconds = 0.5f;
    def.states[1].clip = ClipOf(1, {}, {HandTrack(90, 90)});
    gh::Object* hand = nullptr;
    Load(def, [&](gh::Scene&, gh::Object& o) { hand = &o.AddChild("Hand"); });
    auto handYaw = [&](float degrees) {
        return SameRotation(hand->transform().localRotation(), gh::Quat::FromEuler(0, degrees, 0));
    };
    Frames(1);
    anim->SetTrigger("Slash");
    Frames(1);
    EXPECT_EQ(anim->previousState().name, "Idle");
    EXPECT_FLOAT_EQ(anim->blendWeight(), 0);
    EXPECT_TRUE(handYaw(0));
    Frames(1);
    // One frame of 0.25 seconds over a blend of 0.5 seconds gives weight 0.5, hence 45 degrees.
    // The weight starts at 0 on entry, so that frame still shows the old pose.
    EXPECT_FLOAT_EQ(anim->blendWeight(), 0.5f);
    EXPECT_TRUE(handYaw(45));
    Frames(1);
    // Once the blend is complete there is no previous state, which is reported as index -1.
    EXPECT_EQ(anim->previousState().index, -1);
    EXPECT_FLOAT_EQ(anim->blendWeight(), 1);
    EXPECT_TRUE(handYaw(90));
}

TEST_F(Animator, DeactivationRewindsToTheDefaultStateAndParameters) {
    gh::AnimatorControllerDef def = SlashDef();
    // Walk alone now moves between the two states. Had it stayed true through the rewind, the
    // first frame after activation would go straight on to Slash, and the final log would show it.
    def.states[1].transitions = {{.to = "Idle", .conditions = {gh::ConditionDef::Bool("Walk", false)}}};
    def.states[0].transitions.push_back(
        {.to = "Slash", .conditions = {gh::ConditionDef::Bool("Walk", true)}});
    Load(def);
    HookEveryState();
    Frames(1);
    anim->SetBool("Walk", true);
    anim->SetFloat("health", 0.25f);
    Frames(1);
    EXPECT_EQ(State(), "Slash");
    hero->SetActive(false);
    TakeLog();
    Frames(2);
    EXPECT_TRUE(TakeLog().empty()) << "an inactive object's animator is not stepped";
    hero->SetActive(true);
    EXPECT_FALSE(anim->GetBool("Walk"));
    // Returns to 1, the default declared for this parameter, not to 0.
    EXPECT_FLOAT_EQ(anim->GetFloat("health"), 1);
    Frames(1);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"enter Idle 0", "update Idle 0"}))
        << "no exit hook for Slash";
}

TEST_F(Animator, AHookThatDeactivatesItsObjectEndsTheUpdate) {
    struct Vanish : gh::StateHook {
        void OnStateEnter(gh::Animator& a, const gh::StateInfo&, int) override {
            a.object().SetActive(false);
        }
    };
    Load(SlashDef());
    // Added before the logging hooks so that it runs first on entering Slash. Its deactivation
    // rewinds the animator in the middle of the update, and "enter Slash 0" must then not be
    // logged.
    anim->AddHook<Vanish>("Slash");
    HookEveryState();
    Frames(1);
    anim->SetTrigger("Slash");
    TakeLog();
    Frames(1);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"exit Idle 0.25"})) << "no hook of the rewound state runs";
    EXPECT_EQ(State(), "Idle");
    hero->SetActive(true);
    Frames(1);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"enter Idle 0", "update Idle 0"}));
}

TEST_F(Animator, LeavesItsSystemWhenDestroyed) {
    Load(SlashDef());
    auto* system = engine.scene()->FindSystem<gh::AnimationSystem>();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->AnimatorCount(), 1u);
    hero->Destroy();
    // The count is checked after a full frame. The fixture's hero and anim pointers are not used
    // again once the object is destroyed.
    Frames(1);
    EXPECT_EQ(system->AnimatorCount(), 0u);
}

TEST_F(Animator, BadNamesAreLoggedOnceAndIgnored) {
    std::vector<std::string> lines;
    gh::Animator* idle = nullptr;
    Load(SlashDef(), [&](gh::Scene& s, gh::Object&) {
        // This listener is added before the animator without a controller is created, so that the
        // message about it is caught too; it is the first line expected below.
        engine.trace().AddListener([&](const gh::TraceEvent& e) {
            if (e.kind == "log") lines.push_back(e.FieldText("text"));
        });
        idle = &s.CreateObject("Empty").AddComponent<gh::Animator>(nullptr);
    });
    anim->SetBool("Nope", true);
    // Repeats the bad call on purpose: the expected list has just one line for "Nope".
    anim->SetBool("Nope", true);
    EXPECT_EQ(anim->GetFloat("Slash"), 0) << "a trigger is not a float";
    anim->SetTrigger("Walk");
    EXPECT_EQ(anim->AddHook<HookLog>("Missing", log), nullptr);
    idle->SetTrigger("Slash");
    Frames(2);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         R"(Animator on "Empty" has no controller and stays still)",
                         R"(Animator on "Hero": no bool parameter "Nope")",
                         R"(Animator on "Hero": no float parameter "Slash")",
                         R"(Animator on "Hero": no trigger parameter "Walk")",
                         R"(Animator on "Hero": no state "Missing" to hook)",
                         R"(Animator on "Empty": no trigger parameter "Slash")",
                     }));
    // Walk exists but is a bool, so setting it as a trigger is refused and leaves its value alone.
    EXPECT_FALSE(anim->GetBool("Walk"));
    EXPECT_EQ(Entered(), (std::vector<std::string>{"Idle"})) << "no trigger traced for a bad name";
    EXPECT_EQ(idle->currentState().index, -1);
}

TEST(AnimatorController, RejectsFaultyDefinitionsWithAReason) {
    struct Case {
        // Damages one thing in an otherwise valid definition. The reason beside it is a fragment
        // to look for, not the whole message.
        std::function<void(gh::AnimatorControllerDef&)> spoil;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {[](auto& d) { d.states.clear(); }, "it has no states"},
        {[](auto& d) { d.states[1].name = "Idle"; }, "state \"Idle\" is declared twice"},
        {[](auto& d) { d.parameters[1].name = "Slash"; }, "parameter \"Slash\" is declared twice"},
        {[](auto& d) { d.defaultState = "Run"; }, "default state \"Run\" does not exist"},
        {[](auto& d) { d.states[0].transitions[0].to = "Slsh"; }, "from \"Idle\" to \"Slsh\": no such state"},
        {[](auto& d) { d.states[0].transitions[0].conditions[0].parameter = "Sl"; }, "no parameter \"Sl\""},
        {[](auto& d) { d.states[0].transitions[0].conditions = {gh::ConditionDef::Greater("Walk", 0)}; },
         "\"Walk\" is not a float parameter"},
        {[](auto& d) { d.states[0].transitions[0].conditions.clear(); },
         "neither conditions nor an exit time"},
        {[](auto& d) { d.states[1].transitions[0].exitTime = -1.0f; }, "exit time must be 0 or more"},
        {[](auto& d) { d.states[0].transitions[0].blendSeconds = -0.1f; }, "blend time must be 0 or more"},
        {[](auto& d) { d.anyStateTransitions = {{.to = "Slash", .exitTime = 0.5f}}; },
         "it needs a condition"},
        {[](auto& d) { d.states[0].speed = -1; }, "state \"Idle\" has a negative or unreadable speed"},
        {[](auto& d) { d.states[0].clip = ClipOf(0); }, "length must be above 0 seconds"},
        {[](auto& d) {
             // Event times are fractions of the clip, so 1.5 is out of range whatever the length.
             d.states[0].clip = ClipOf(1, {{1.5f, "late", {}}});
         },
         "event \"late\" lies outside 0..1"},
        {[](auto& d) {
             d.states[0].clip = ClipOf(1, {}, {{"Hand", {{0.5f, {}, {}}, {0.2f, {}, {}}}}});
         },
         "track \"Hand\" has keys out of time order"},
        {[](auto& d) {
             d.states[0].clip = ClipOf(1, {}, {{"Hand", {}}});
         },
         "track \"Hand\" has no keys"},
        {[](auto& d) {
             d.states[0].clip = ClipOf(1, {}, {HandTrack(0, 1), HandTrack(0, 2)});
         },
         "two tracks for bone \"Hand\""},
    };
    // The unspoiled definition has to be accepted first; otherwise the rejections below could come
    // from the base and not from the damage done to it.
    auto sound = gh::AnimatorController::Create(SlashDef());
    EXPECT_TRUE(sound) << sound.reason();
    for (const Case& c : cases) {
        // Built anew for each case, so one case's damage does not carry over to the next.
        gh::AnimatorControllerDef def = SlashDef();
        c.spoil(def);
        auto made = gh::AnimatorController::Create(def);
        EXPECT_FALSE(made) << c.reason;
        const std::string& error = made.reason();
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // A search backwards from position 0 can match only at the very start, so this checks that
        // the message begins with the controller's name.
        EXPECT_EQ(error.rfind("animator controller \"Slasher\": ", 0), 0u) << error;
    }
}

} // namespace
