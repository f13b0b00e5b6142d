// Animation controllers: state machines authored as data, run per object.
//
//   Clip                  - length, events at normalized times, and a procedural pose: per-bone
//                           keyframes (Euler degrees and offset) sampled over normalized time
//   AnimatorControllerDef - the authoring form: parameters, states, transitions (plain aggregates)
//   AnimatorController    - a validated, immutable controller shared by every object of a kind;
//                           made with AnimatorController::Create
//   StateInfo             - what hooks and callers see of a running state (name test, normalized time)
//   StateHook             - per-instance hooks on a state: entry, each update, exit
//   Animator              - the component that runs a controller on its object: parameters,
//                           transitions, hooks, clip events, and the pose on the bone children
//   AnimationSystem       - the scene system that steps every active, enabled Animator (frame step 6)
//
// One update of an Animator, in this order:
//   1. the first update enters the default state (entry hooks); later updates advance the state's
//      time by seconds x speed and deliver the clip events that time crossed (before any
//      transition, so an end-of-clip event is never lost to an exit-time transition at the same
//      moment);
//   2. at most one transition: any-state transitions first, then the current state's, each list
//      in authoring order; the switch is immediate (exit hooks of the old state, then entry hooks
//      of the new one, which starts at time 0 and advances from the next update);
//   3. the current state's update hooks, once;
//   4. the pose, cross-faded from the previous state's over the transition's blend time.
//
// Frozen time: an update of zero seconds (a game-time animator while the time scale is 0) only
// rewrites the pose. No time passes, no transition fires and no hook runs, so a paused fight
// stands still even where a trigger is pending; the trigger waits for time to move again.
// Switching the component off (SetEnabled(false)) freezes it entirely, pose included.
// Deactivating the object rewinds the animator: parameters return to their defaults and the next
// update enters the default state again (no exit hooks run), as a fresh copy would.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/Status.h"

namespace gh {

struct AnimatorRegistry;

// ---- clips ----

/// A call made when a state's time crosses `time` (normalized, 0..1), once per pass: the
/// animator sends `name` with `arg` to the behaviours of its object (Object::SendMessage).
struct ClipEvent {
    float time = 0;
    std::string name{};
    MessageArg arg{};
};

enum class Interpolation { Linear, Smooth };

/// One keyframe of a bone: its rotation (Euler degrees, Quat::FromEuler order) and its offset
/// (world units), both relative to the bone's rest pose, at a normalized time 0..1.
struct BoneKey {
    float time = 0;
    Vec3 rotation{};
    Vec3 offset{};
};

/// The keyframes of one bone, by time ascending. Before the first key and after the last the
/// nearest key holds.
struct BoneTrack {
    std::string bone{};
    std::vector<BoneKey> keys{};
    Interpolation interpolation = Interpolation::Linear;
};

struct Clip {
    std::string name{};
    /// Seconds of one pass at speed 1; above 0.
    float length = 1;
    std::vector<ClipEvent> events{};
    std::vector<BoneTrack> tracks{};
};

/// A bone's pose relative to its rest pose.
struct BonePose {
    Quat rotation{};
    Vec3 offset{};
};

/// The pose of `track` at normalized clip time `t` (0..1).
BonePose SampleTrack(const BoneTrack& track, float t);

/// The first descendant of `o` named `name`, depth first (a bone), or nullptr.
Object* FindDescendant(const Object& o, std::string_view name);

// ---- controller description ----

enum class ParameterKind { Bool, Float, Trigger };

struct ParameterDef {
    std::string name{};
    ParameterKind kind = ParameterKind::Bool;
    /// Starting value: a float's value, or non-zero for a bool that starts true (triggers start unset).
    float defaultValue = 0;
};

enum class ConditionOp { BoolEquals, Greater, Less, TriggerSet };

struct ConditionDef {
    std::string parameter{};
    ConditionOp op = ConditionOp::TriggerSet;
    float value = 0;

    static ConditionDef Bool(std::string name, bool v) {
        return {std::move(name), ConditionOp::BoolEquals, v ? 1.f : 0.f};
    }
    static ConditionDef Greater(std::string name, float v) {
        return {std::move(name), ConditionOp::Greater, v};
    }
    static ConditionDef Less(std::string name, float v) { return {std::move(name), ConditionOp::Less, v}; }
    static ConditionDef Trigger(std::string name) { return {std::move(name), ConditionOp::TriggerSet, 0}; }
};

struct TransitionDef {
    /// Name of the state to enter.
    std::string to{};
    /// All must hold. Trigger conditions are consumed (reset) when the transition fires.
    std::vector<ConditionDef> conditions{};
    /// The earliest normalized time of the current state at which the transition may fire
    /// (1.5 is halfway through a looping state's second pass). With no conditions it fires there.
    std::optional<float> exitTime{};
    /// Seconds over which the renderer cross-fades the old pose into the new one.
    float blendSeconds = 0;
    /// Any-state transitions only: may fire while the target is already the current state (restarting it).
    bool canTransitionToSelf = false;
};

struct StateDef {
    std::string name{};
    /// May be empty: the state then lasts one second and has no pose or events.
    std::shared_ptr<const Clip> clip{};
    /// Playback rate, 0 or more (0 holds the state's time).
    float speed = 1;
    bool loop = false;
    /// Transitions out of this state, in the order they are tried.
    std::vector<TransitionDef> transitions{};
};

struct AnimatorControllerDef {
    std::string name{};
    std::vector<ParameterDef> parameters{};
    std::vector<StateDef> states{};
    /// Empty means the first state.
    std::string defaultState{};
    /// Tried before the current state's own transitions; each needs at least one condition.
    std::vector<TransitionDef> anyStateTransitions{};
};

/// A validated controller: names resolved to indices, ready to be shared by many Animators.
class AnimatorController {
  public:
    struct Condition {
        int parameter;
        ConditionOp op;
        float value;
    };
    struct Transition {
        int target;
        std::vector<Condition> conditions;
        bool hasExitTime;
        float exitTime;
        float blendSeconds;
        bool canTransitionToSelf;
    };
    struct State {
        std::string name;
        std::shared_ptr<const Clip> clip;
        float length; // seconds of one pass
        float rate;   // normalized time per second: speed / length
        bool loop;
        std::vector<ClipEvent> events; // sorted by time
        std::vector<int> trackBones;   // bone index of each of the clip's tracks
        std::vector<Transition> transitions;
    };

    /// Checks `def` and resolves its names; a failure says what is faulty.
    static Result<std::shared_ptr<const AnimatorController>> Create(AnimatorControllerDef def);

    const std::string& name() const { return name_; }
    const std::vector<ParameterDef>& parameters() const { return parameters_; }
    const std::vector<State>& states() const { return states_; }
    const std::vector<Transition>& anyStateTransitions() const { return anyState_; }
    int defaultState() const { return defaultState_; }
    /// Every bone that some clip of the controller animates.
    const std::vector<std::string>& bones() const { return bones_; }
    /// Index of the named state or parameter, or -1.
    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;

  private:
    AnimatorController() = default;

    std::string name_;
    std::vector<ParameterDef> parameters_;
    std::vector<State> states_;
    std::vector<Transition> anyState_;
    int defaultState_ = 0;
    std::vector<std::string> bones_;
};

// ---- running ----

struct StateInfo {
    /// Index in the controller's states, -1 for none.
    int index = -1;
    std::string_view name;
    /// 0 at the state's start, 1 at the end of its first pass; rises on past 1 (later passes of a
    /// looping state, or the held last pose of one that does not loop).
    float normalizedTime = 0;
    /// Seconds of one pass at speed 1.
    float length = 0;
    bool loop = false;

    bool IsName(std::string_view stateName) const { return index >= 0 && name == stateName; }
};

class Animator;

/// Game logic on one state of one Animator; the animator owns it. `layer` is always 0.
class StateHook {
  public:
    virtual ~StateHook() = default;
    virtual void OnStateEnter(Animator& /*animator*/, const StateInfo& /*state*/, int /*layer*/) {}
    virtual void OnStateUpdate(Animator& /*animator*/, const StateInfo& /*state*/, int /*layer*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const StateInfo& /*state*/, int /*layer*/) {}
};

enum class AnimatorUpdateMode {
    GameTime,    // scaled: stands still while the time scale is 0
    UnscaledTime // the frame's real length: runs behind a panel that froze play
};

class Animator final : public Component {
  public:
    /// A null controller leaves the animator idle (reported once when it is attached).
    explicit Animator(std::shared_ptr<const AnimatorController> controller);
    ~Animator() override;

    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

    AnimatorUpdateMode updateMode() const { return updateMode_; }
    void SetUpdateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }

    // Parameters by name. An unknown name, or one of another kind, is logged once and ignored
    // (getters answer false or 0).
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    /// Sets a trigger, which stays set until a transition that tests it fires (traced as "trigger").
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;

    /// Attaches `hook` to the named state of this animator; returns it, or nullptr (logged) when
    /// the controller has no such state.
    StateHook* AddHook(std::string_view stateName, std::unique_ptr<StateHook> hook);
    template <class T, class... Args> T* AddHook(std::string_view stateName, Args&&... args) {
        return static_cast<T*>(AddHook(stateName, std::make_unique<T>(std::forward<Args>(args)...)));
    }

    /// The state being played (the default state, at time 0, before the first update).
    StateInfo currentState() const { return Info(current_); }
    /// The state being faded out (index -1 when no cross-fade runs).
    StateInfo previousState() const { return Info(previous_); }
    /// Weight of the current state's pose, 0..1 (1 when no cross-fade runs).
    float blendWeight() const;

  private:
    friend class AnimationSystem;

    struct Playing {
        int state = -1;
        float time = 0; // normalized
    };
    struct Bone {
        Ref<Transform> transform;
        Vec3 restPosition;
        Quat restRotation;
    };

    void OnAttached() override;
    void OnActivationChanged(bool activeInHierarchy) override;

    /// One update of `seconds` (of this animator's own clock); see the header's opening notes.
    void Update(float seconds);
    void Step(float seconds);
    void Rewind();
    void Enter(int state);
    void Advance(float seconds);
    void DeliverEvents(float from, float to);
    bool TryTransitions();
    bool Ready(const AnimatorController::Transition& t) const;
    void Fire(const AnimatorController::Transition& t);
    void RunHooks(void (StateHook::*slot)(Animator&, const StateInfo&, int));
    void BindBones();
    void SamplePose(const Playing& p, std::vector<BonePose>& out) const;
    void ApplyPose();

    StateInfo Info(const Playing& p) const;
    /// Index of the named parameter if it is of `kind`, else -1 (logged once).
    int Param(std::string_view name, ParameterKind kind) const;
    void EmitTrace(const char* kind, const char* key, std::string_view value) const;

    std::shared_ptr<const AnimatorController> controller_;
    AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::GameTime;
    std::vector<float> values_;                                  // by parameter; bools and triggers 0 or 1
    std::vector<std::vector<std::unique_ptr<StateHook>>> hooks_; // by state
    Playing current_;
    Playing previous_;
    std::uint32_t rewinds_ = 0; // lets an update notice that a hook or an event rewound it
    bool entered_ = false;      // the current state's entry has run
    bool freshEvents_ = false;  // the next event window includes the state's time 0
    float blendElapsed_ = 0;
    float blendSeconds_ = 0;
    bool bonesBound_ = false;
    std::vector<Bone> bones_;
    std::vector<BonePose> poseA_, poseB_;       // scratch, by bone
    mutable std::vector<std::string> reported_; // names already logged as unknown
    std::weak_ptr<AnimatorRegistry> registry_;
};

/// Steps the scene's animators in frame step 6: game-time ones by the frame's game seconds,
/// unscaled ones by its real length. Animators register when attached, in that order.
class AnimationSystem final : public SceneSystem {
  public:
    explicit AnimationSystem(Scene& scene);
    ~AnimationSystem() override;

    void StepAnimation(float gameSeconds) override;
    std::size_t AnimatorCount() const;

  private:
    friend class Animator;
    Scene& scene_;
    std::shared_ptr<AnimatorRegistry> registry_;
};

} // namespace gh
