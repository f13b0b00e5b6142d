// Cost of one animator update for a fighter-sized controller: 20 states, 40 transitions, a hook on
// every state and a 10-bone procedural pose, with the fighter's per-frame parameter writes and a
// trigger now and then so that transitions and cross-fades keep happening.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "platform/animation/Animation.h"
#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"

namespace {

// Used for both the clip tracks and the object chain, so each track has a bone of the same name.
constexpr int kBones = 10;
const char* const kLoops[] = {"Idle", "WalkForward", "WalkBack", "Crouch", "Defend", "Dead", "Win"};
// One-shot states and the state each leaves for at its end.
const std::pair<const char*, const char*> kOneShots[] = {{"swordHorizontalSlash", "Idle"},
                                                         {"swordVerticalSlash", "Idle"},
                                                         {"Launcher", "Idle"},
                                                         {"Kick", "Idle"},
                                                         {"Special", "Idle"},
                                                         {"Hurt", "Idle"},
                                                         {"DefendHit", "Idle"},
                                                         {"Jump", "Idle"},
                                                         {"JumpForward", "Idle"},
                                                         {"JumpBack", "Idle"},
                                                         {"Intro", "Idle"},
                                                         {"Die", "Dead"},
                                                         {"Celebrate", "Win"}};

std::string BoneName(int i) {
    return "Bone" + std::to_string(i);
}

std::shared_ptr<const gh::Clip> FighterClip(float length, int seed) {
    auto clip = std::make_shared<gh::Clip>();
    clip->length = length;
    for (int b = 0; b < kBones; ++b) {
        // Spreads the swing over 0 to 59 so that bones and clips differ: seed 1 gives 7 for bone
        // 0, 59 for bone 4 and, wrapping, 12 for bone 5. The first and last keys are equal, so a
        // looping clip closes without a jump.
        float swing = static_cast<float>((seed * 7 + b * 13) % 60);
        clip->tracks.push_back(
            {BoneName(b),
             {{0, {0, 0, 0}, {}}, {0.5f, {swing, -swing, 0}, {0, 0.1f, 0}}, {1, {0, 0, 0}, {}}},
             gh::Interpolation::Smooth});
    }
    clip->events.push_back({1.0f, "OnClipEnd", {}});
    return clip;
}

gh::AnimatorControllerDef FighterDef() {
    using C = gh::ConditionDef;
    gh::AnimatorControllerDef def;
    def.name = "Fighter";
    // The names here are the ones the conditions below and the benchmark's Set calls use, so a
    // renamed parameter has to change in all three places.
    for (const char* t : {"Dead", "Hurt", "Jump", "Slash", "Launcher", "Kick", "Special", "Celeb"})
        def.parameters.push_back({t, gh::ParameterKind::Trigger});
    for (const char* b : {"WalkForward", "WalkBack", "Defend", "Crouch"})
        def.parameters.push_back({b, gh::ParameterKind::Bool});
    def.parameters.push_back({"health", gh::ParameterKind::Float, 1});
    def.parameters.push_back({"OpponentHealth", gh::ParameterKind::Float, 1});

    // Builds the common kind of transition: a single condition, a 0.1 s blend and no exit time
    // given.
    auto on = [](const char* to, C c) {
        return gh::TransitionDef{.to = to, .conditions = {c}, .blendSeconds = 0.1f};
    };
    // Holds only the transitions that depend on parameters; the one-shots' closing transitions are
    // added further down. The string_view keys are safe to keep because they point at literals.
    std::map<std::string_view, std::vector<gh::TransitionDef>> out = {
        {"Idle",
         {on("WalkForward", C::Bool("WalkForward", true)), on("WalkBack", C::Bool("WalkBack", true)),
          on("Crouch", C::Bool("Crouch", true)), on("Defend", C::Bool("Defend", true)),
          on("swordHorizontalSlash", C::Trigger("Slash")), on("Launcher", C::Trigger("Launcher")),
          on("Special", C::Trigger("Special")), on("Jump", C::Trigger("Jump")),
          on("Celebrate", C::Trigger("Celeb"))}},
        {"WalkForward",
         {on("Idle", C::Bool("WalkForward", false)), on("swordHorizontalSlash", C::Trigger("Slash")),
          on("JumpForward", C::Trigger("Jump"))}},
        {"WalkBack",
         {on("Idle", C::Bool("WalkBack", false)), on("Defend", C::Bool("Defend", true)),
          on("JumpBack", C::Trigger("Jump"))}},
        {"Crouch", {on("Idle", C::Bool("Crouch", false)), on("Kick", C::Trigger("Kick"))}},
        {"Defend", {on("Idle", C::Bool("Defend", false)), on("DefendHit", C::Trigger("Hurt"))}},
        {"Dead", {on("Idle", C::Greater("health", 0))}},
        {"Win", {on("Idle", C::Less("OpponentHealth", 1))}},
        {"swordHorizontalSlash",
         {{.to = "swordVerticalSlash", .conditions = {C::Trigger("Slash")}, .exitTime = 0.5f}}},
    };
    // These belong to no single state, which lets the Hurt trigger interrupt whatever is playing.
    def.anyStateTransitions = {on("Die", C::Trigger("Dead")), on("Hurt", C::Trigger("Hurt"))};
    int seed = 0;
    // The seed runs on through both loops, 1 to 7 here and 8 to 20 for the one-shots, so no two
    // states share a clip.
    for (const char* name : kLoops)
        def.states.push_back(
            {.name = name, .clip = FighterClip(1.2f, ++seed), .loop = true, .transitions = out[name]});
    for (auto [name, next] : kOneShots) {
        // Indexing the map yields an empty list for a state without an entry, such as Launcher,
        // which then gets only its exit. For swordHorizontalSlash the exit is appended after the
        // follow-up slash, which has the earlier exit time of 0.5.
        std::vector<gh::TransitionDef> t = out[name];
        t.push_back({.to = next, .exitTime = 1.0f, .blendSeconds = 0.1f});
        def.states.push_back({.name = name, .clip = FighterClip(0.8f, ++seed), .transitions = std::move(t)});
    }
    return def;
}

// The per-frame work of a fighter's state hook: a state-name test and the effect window.
struct WindowHook : gh::StateHook {
    explicit WindowHook(long& entries) : entered(entries) {}
    // A reference, so the hooks of all states add to the one counter that the label reports.
    long& entered;
    int shown = 0;
    void OnStateEnter(gh::Animator&, const gh::StateInfo&, int) override { ++entered; }
    void OnStateUpdate(gh::Animator&, const gh::StateInfo& s, int) override {
        // On a 0.8 s one-shot the window from 0.3 to 0.5 covers 0.24 s to 0.4 s. The names are
        // compared on every update, whichever state is playing, because that comparison is part of
        // the cost being measured.
        for (const char* name : {"swordHorizontalSlash", "swordVerticalSlash", "Launcher"})
            if (s.IsName(name) && s.normalizedTime >= 0.3f && s.normalizedTime <= 0.5f) ++shown;
    }
};

void FighterUpdate(benchmark::State& state) {
    auto made = gh::AnimatorController::Create(FighterDef());
    // A rejected definition is reported as a benchmark error with its reason, instead of
    // dereferencing an empty result.
    if (!made) {
        state.SkipWithError(made.reason().c_str());
        return;
    }
    std::shared_ptr<const gh::AnimatorController> controller = *made;
    gh::Engine engine;
    gh::Animator* anim = nullptr;
    long entries = 0;
    // The scene is built inside this callback, which fills in anim; the pointer must not be used
    // before StartWith has run it.
    engine.scenes().Register("Bench", [&](gh::Scene& s) {
        gh::Object& fighter = s.CreateObject("Fighter");
        gh::Object* parent = &fighter;
        // Each bone becomes the child of the one before, giving a chain ten deep under the fighter
        // and not ten siblings.
        for (int b = 0; b < kBones; ++b)
            parent = &parent->AddChild(BoneName(b));
        anim = &fighter.AddComponent<gh::Animator>(controller);
        for (const auto& st : controller->states())
            anim->AddHook<WindowHook>(st.name, entries);
    });
    engine.scenes().StartWith("Bench");
    // Starting the scene and running one whole frame happen ahead of the timed loop, so their cost
    // stays out of the result.
    engine.RunFrame(1.0f / 60);
    // The loop steps this system directly instead of calling RunFrame, which keeps the rest of the
    // engine's frame out of the timing.
    auto& system = *engine.scene()->FindSystem<gh::AnimationSystem>();
    const char* triggers[] = {"Slash", "Launcher", "Special", "Jump", "Hurt"};
    int frame = 0;
    for (auto _ : state) {
        anim->SetFloat("health", 0.8f);
        anim->SetFloat("OpponentHealth", 0.6f);
        // Walks for frames 0 to 39 of every 120 and stands for the other 80.
        anim->SetBool("WalkForward", frame % 120 < 40);
        // Fires every 30 frames and goes through the five triggers in 150: Slash at 0, Launcher at
        // 30, Hurt at 120, Slash again at 150. As the walk cycle is 120 frames, the same trigger
        // meets different walk settings: Slash comes with walking on at frame 150 and off at 300.
        // The whole pattern repeats after 600 frames.
        if (frame % 30 == 0) anim->SetTrigger(triggers[(frame / 30) % 5]);
        system.StepAnimation(1.0f / 60);
        ++frame;
    }
    // Shows that the run really kept changing states. The division is in whole numbers, so 45
    // entries in 700 updates read as 64, and a run without updates divides by 1 instead of 0.
    state.SetLabel("us per update; " + std::to_string(entries * 1000 / (frame ? frame : 1)) +
                   " state entries per 1000 updates");
}

BENCHMARK(FighterUpdate)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
