/*
 * Plays state machines that pose the bones below an object. AnimatorController::Create checks a
 * definition and resolves its names to indices, giving a shared read-only controller; an Animator
 * holds what changes: parameter values, the playing state and the one it blends from.
 * AnimationSystem::StepAnimation calls Update on active animators, which moves time on, delivers
 * clip events, tries transitions, runs hooks and then writes the pose. State times count passes
 * through the clip, not seconds. Hooks and event receivers can rewind the animator that is calling
 * them, so the stepping code compares rewinds_ before it goes on.
 */
#include "platform/animation/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/core/Trace.h"

namespace gh {

// Shared between the system and its animators. Animators lock registry_ before using it, so one
// that outlives the system finds nothing to leave.
struct AnimatorRegistry {
    std::vector<Animator*> animators; // in registration order; null marks one removed mid-step
    bool stepping = false;
    // Set when a slot has been nulled, so that StepAnimation sweeps the list only when there is
    // something to remove.
    bool holes = false;

    void Remove(Animator* a) {
        auto it = std::find(animators.begin(), animators.end(), a);
        if (it == animators.end()) return;
        // Erasing here would shift the later animators down under the index loop in StepAnimation,
        // and one would miss its update.
        if (stepping) {
            *it = nullptr;
            holes = true;
        } else {
            animators.erase(it);
        }
    }
};

namespace {

bool InUnitRange(float t) {
    return t >= 0 && t <= 1;
} // false for NaN too
// Infinity and NaN fail as well, so speeds, exit times and blend times that pass are usable
// numbers.
bool NonNegative(float v) {
    return std::isfinite(v) && v >= 0;
}

BonePose KeyPose(const BoneKey& k) {
    return {Quat::FromEuler(k.rotation.x, k.rotation.y, k.rotation.z), k.offset};
}

// Create refuses a condition whose parameter is of another kind, so Ready can read the plain float
// in values_ without checking what it stands for.
ParameterKind KindTested(ConditionOp op) {
    switch (op) {
    case ConditionOp::BoolEquals:
        return ParameterKind::Bool;
    case ConditionOp::Greater:
    case ConditionOp::Less:
        return ParameterKind::Float;
    case ConditionOp::TriggerSet:
        break;
    }
    return ParameterKind::Trigger;
}

const char* KindName(ParameterKind kind) {
    switch (kind) {
    case ParameterKind::Bool:
        return "bool";
    case ParameterKind::Float:
        return "float";
    case ParameterKind::Trigger:
        break;
    }
    return "trigger";
}

// Gives the first match or -1. Create also finds duplicates with it: an item whose own name is
// first found at a smaller index is a repeat.
template <class T> int IndexByName(const std::vector<T>& items, std::string_view name) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].name == name) return static_cast<int>(i);
    return -1;
}

// Returns an empty string for a sound clip, else the reason. SampleTrack and the rate division in
// Create rely on these rules: a length above 0, and keys that exist and are in time order.
std::string CheckClip(const Clip& clip) {
    // Written as a negated condition, with isfinite, so that NaN is refused too.
    if (!(std::isfinite(clip.length) && clip.length > 0)) return "length must be above 0 seconds";
    for (const ClipEvent& e : clip.events)
        if (!InUnitRange(e.time)) return "event \"" + e.name + "\" lies outside 0..1";
    for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
        const BoneTrack& track = clip.tracks[i];
        if (track.bone.empty()) return "a track has no bone name";
        if (track.keys.empty()) return "track \"" + track.bone + "\" has no keys";
        for (std::size_t k = 0; k < track.keys.size(); ++k) {
            if (!InUnitRange(track.keys[k].time))
                return "track \"" + track.bone + "\" has a key outside 0..1";
            // Equal times pass: two keys at one moment make the bone jump there.
            if (k > 0 && track.keys[k].time < track.keys[k - 1].time)
                return "track \"" + track.bone + "\" has keys out of time order";
        }
        // SamplePose writes one pose per bone, so a second track for the same bone would overwrite
        // the first.
        for (std::size_t j = 0; j < i; ++j)
            if (clip.tracks[j].bone == track.bone) return "two tracks for bone \"" + track.bone + "\"";
    }
    return {};
}

} // namespace

// Searches depth first and does not test the object itself. A match deep under the first child
// wins over a direct child that comes later, so with repeated names the child order decides.
Object* FindDescendant(const Object& o, std::string_view name) {
    for (std::size_t i = 0; i < o.ChildCount(); ++i) {
        Object* c = o.Child(i);
        if (c->name() == name) return c;
        if (Object* d = FindDescendant(*c, name)) return d;
    }
    return nullptr;
}

// Takes t in the same 0..1 clip time as the keys. Before the first key and after the last the end
// pose holds, which also guarantees a key on both sides for the search below.
BonePose SampleTrack(const BoneTrack& track, float t) {
    const std::vector<BoneKey>& keys = track.keys;
    if (keys.empty()) return {};
    if (t <= keys.front().time) return KeyPose(keys.front());
    if (t >= keys.back().time) return KeyPose(keys.back());
    // Finds the first key strictly after t. With keys at 0, 0.5, 0.5 and 1 and t = 0.5, that is
    // the key at 1, and the second key at 0.5 becomes the start of the span.
    auto next =
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const BoneKey& k) { return v < k.time; });
    const BoneKey& a = *(next - 1);
    const BoneKey& b = *next;
    float u = (t - a.time) / (b.time - a.time); // b.time > t >= a.time, so the span is not 0
    // Eases in and out: keys at 0.2 and 0.6 with t = 0.3 give u = 0.25, which becomes 0.0625 * 2.5
    // = 0.15625.
    if (track.interpolation == Interpolation::Smooth) u = u * u * (3 - 2 * u);
    // The angles are blended as numbers and only then made a quaternion, so keys at 0 and 360
    // degrees describe a full turn rather than no movement.
    Vec3 euler = Lerp(a.rotation, b.rotation, u);
    return {Quat::FromEuler(euler.x, euler.y, euler.z), Lerp(a.offset, b.offset, u)};
}

// ---- AnimatorController ----

Result<std::shared_ptr<const AnimatorController>> AnimatorController::Create(AnimatorControllerDef def) {
    // Reads def.name when called, so the name must stay in def; it is copied into the controller,
    // not moved.
    auto fail = [&](const std::string& why) -> Result<std::shared_ptr<const AnimatorController>> {
        return Status::Fail("animator controller \"" + def.name + "\": " + why);
    };
    std::shared_ptr<AnimatorController> c(new AnimatorController());
    c->name_ = def.name;

    for (std::size_t i = 0; i < def.parameters.size(); ++i) {
        const ParameterDef& p = def.parameters[i];
        if (p.name.empty()) return fail("a parameter has no name");
        if (IndexByName(def.parameters, p.name) != static_cast<int>(i))
            return fail("parameter \"" + p.name + "\" is declared twice");
        if (!std::isfinite(p.defaultValue)) return fail("parameter \"" + p.name + "\" has no finite default");
    }
    // From here def.parameters is empty, and transitions look their parameters up in
    // c->parameters_.
    c->parameters_ = std::move(def.parameters);

    if (def.states.empty()) return fail("it has no states");
    // All state names are checked before any transition is resolved, because a transition may
    // point to a state further down the list.
    for (std::size_t i = 0; i < def.states.size(); ++i) {
        const StateDef& s = def.states[i];
        if (s.name.empty()) return fail("a state has no name");
        if (IndexByName(def.states, s.name) != static_cast<int>(i))
            return fail("state \"" + s.name + "\" is declared twice");
        if (!NonNegative(s.speed)) return fail("state \"" + s.name + "\" has a negative or unreadable speed");
        if (s.clip) {
            std::string why = CheckClip(*s.clip);
            if (!why.empty()) return fail("state \"" + s.name + "\", clip \"" + s.clip->name + "\": " + why);
        }
    }

    // With no default named, the first state is the starting one.
    if (def.defaultState.empty()) {
        c->defaultState_ = 0;
    } else {
        c->defaultState_ = IndexByName(def.states, def.defaultState);
        if (c->defaultState_ < 0) return fail("default state \"" + def.defaultState + "\" does not exist");
    }

    // Resolves one transition; an empty result means it is sound.
    auto resolve = [&](const TransitionDef& t, const std::string& from, Transition& out) -> std::string {
        std::string where = "transition from " + from + " to \"" + t.to + "\": ";
        out.target = IndexByName(def.states, t.to);
        if (out.target < 0) return where + "no such state";
        for (const ConditionDef& cd : t.conditions) {
            int p = IndexByName(c->parameters_, cd.parameter);
            if (p < 0) return where + "no parameter \"" + cd.parameter + "\"";
            ParameterKind want = KindTested(cd.op);
            if (c->parameters_[static_cast<std::size_t>(p)].kind != want)
                return where + "\"" + cd.parameter + "\" is not a " + KindName(want) + " parameter";
            if (!std::isfinite(cd.value)) return where + "a condition has no finite value";
            // Only the index is kept, so Ready needs no search by name.
            out.conditions.push_back({p, cd.op, cd.value});
        }
        out.hasExitTime = t.exitTime.has_value();
        out.exitTime = t.exitTime.value_or(0);
        if (out.hasExitTime && !NonNegative(out.exitTime)) return where + "exit time must be 0 or more";
        // Such a transition would be ready at once, every time its state is tried.
        if (!out.hasExitTime && t.conditions.empty())
            return where + "it has neither conditions nor an exit time";
        if (!NonNegative(t.blendSeconds)) return where + "blend time must be 0 or more";
        out.blendSeconds = t.blendSeconds;
        out.canTransitionToSelf = t.canTransitionToSelf;
        return {};
    };

    for (const TransitionDef& t : def.anyStateTransitions) {
        Transition out{};
        std::string why = resolve(t, "any state", out);
        // An exit time alone is enough for a state's own transition but not here: this one is
        // tried in whatever state is playing, and would pull each of them away once its time had
        // passed.
        if (why.empty() && t.conditions.empty())
            why = "transition from any state to \"" + t.to + "\": it needs a condition";
        if (!why.empty()) return fail(why);
        c->anyState_.push_back(std::move(out));
    }

    // States are added in the order of def.states, which keeps the target indices from resolve
    // valid. A failure part way returns no controller at all.
    for (const StateDef& s : def.states) {
        State st;
        st.name = s.name;
        st.clip = s.clip;
        // A state without a clip counts as one second long, so its exit times still have a
        // meaning.
        st.length = s.clip ? s.clip->length : 1.0f;
        // Passes per second: a 3 second clip at speed 1.5 gives 0.5, so one pass takes 2 seconds.
        // Speed 0 holds the state at its time.
        st.rate = s.speed / st.length;
        st.loop = s.loop;
        if (s.clip) {
            st.events = s.clip->events;
            // Delivery walks this list front to back, so it must be in time order; the stable sort
            // keeps events of the same moment as the clip lists them.
            std::stable_sort(st.events.begin(), st.events.end(),
                             [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
            for (const BoneTrack& track : s.clip->tracks) {
                auto it = std::find(c->bones_.begin(), c->bones_.end(), track.bone);
                // Bones are shared by all states: one named in several clips gets a single slot,
                // and trackBones[k] says which slot track k of this state drives.
                if (it == c->bones_.end()) it = c->bones_.insert(c->bones_.end(), track.bone);
                st.trackBones.push_back(static_cast<int>(it - c->bones_.begin()));
            }
        }
        for (const TransitionDef& t : s.transitions) {
            Transition out{};
            std::string why = resolve(t, "\"" + s.name + "\"", out);
            if (!why.empty()) return fail(why);
            st.transitions.push_back(std::move(out));
        }
        c->states_.push_back(std::move(st));
    }
    return std::shared_ptr<const AnimatorController>(std::move(c));
}

int AnimatorController::FindState(std::string_view name) const {
    return IndexByName(states_, name);
}
int AnimatorController::FindParameter(std::string_view name) const {
    return IndexByName(parameters_, name);
}

// ---- Animator ----

Animator::Animator(std::shared_ptr<const AnimatorController> controller)
    : controller_(std::move(controller)) {
    // Without a controller the vectors are not sized, so every path that indexes them must first
    // check controller_.
    if (!controller_) return;
    values_.resize(controller_->parameters().size());
    hooks_.resize(controller_->states().size());
    bones_.resize(controller_->bones().size());
    poseA_.resize(bones_.size());
    poseB_.resize(bones_.size());
    Rewind();
}

// May run during a step, when an event or a hook leads to the destruction; Remove then only nulls
// the slot.
Animator::~Animator() {
    if (auto registry = registry_.lock()) registry->Remove(this);
}

void Animator::OnAttached() {
    AnimationSystem& system = scene().System<AnimationSystem>();
    system.registry_->animators.push_back(this);
    registry_ = system.registry_;
    if (!controller_) Log("Animator on \"" + object().Path() + "\" has no controller and stays still");
}

// An object that is switched off loses its progress: when it returns, it starts again from the
// default state and default values.
void Animator::OnActivationChanged(bool activeInHierarchy) {
    if (!activeInHierarchy && controller_) Rewind();
}

// Needs a controller. Goes back to the defaults without running exit hooks; the enter hooks of the
// default state wait for the next Step, because entered_ is false.
void Animator::Rewind() {
    const auto& params = controller_->parameters();
    for (std::size_t i = 0; i < params.size(); ++i) {
        switch (params[i].kind) {
        case ParameterKind::Bool:
            values_[i] = params[i].defaultValue != 0 ? 1.f : 0.f;
            break;
        case ParameterKind::Float:
            values_[i] = params[i].defaultValue;
            break;
        // A trigger starts unset whatever its declared default.
        case ParameterKind::Trigger:
            values_[i] = 0;
            break;
        }
    }
    current_ = {controller_->defaultState(), 0};
    previous_ = {};
    entered_ = false;
    freshEvents_ = false;
    blendElapsed_ = blendSeconds_ = 0;
    // Tells a Step, DeliverEvents, Fire or RunHooks still on the call stack that its state is
    // gone.
    ++rewinds_;
    // Show the fresh state at once: the object may come back behind a panel that keeps it switched off.
    if (bonesBound_) ApplyPose();
}

void Animator::Update(float seconds) {
    if (!controller_) return;
    // With no time passed, as for a game-time animator while the game is paused, the state machine
    // rests but the pose is still written.
    if (seconds > 0) Step(seconds);
    ApplyPose();
}

void Animator::Step(float seconds) {
    // A hook or an event may deactivate the object, which rewinds this animator: the rest of the
    // update then belongs to a state machine that no longer exists.
    const std::uint32_t epoch = rewinds_;
    // The first step after a rewind enters the default state at time 0 and does not advance it.
    // Transitions are tried in that same step, so the default state may be left at once.
    if (entered_)
        Advance(seconds);
    else
        Enter(current_.state);
    if (rewinds_ != epoch) return;
    TryTransitions();
    if (rewinds_ != epoch) return;
    // Runs for whatever state is current now: after a transition, the new state gets OnStateEnter
    // and OnStateUpdate in the same step.
    RunHooks(&StateHook::OnStateUpdate);
}

void Animator::Enter(int state) {
    current_ = {state, 0};
    entered_ = true;
    // Lets the next delivery include an event at exactly time 0, which the usual "later than from"
    // test would skip.
    freshEvents_ = true;
    EmitTrace("anim", "state", controller_->states()[static_cast<std::size_t>(state)].name);
    RunHooks(&StateHook::OnStateEnter);
}

void Animator::Advance(float seconds) {
    const auto& states = controller_->states();
    float from = current_.time;
    // Time is not wrapped or clamped: 2.25 means a quarter into the third pass. That is what lets
    // an exit time of 2.5 wait for two and a half passes.
    current_.time += seconds * states[static_cast<std::size_t>(current_.state)].rate;
    // The state being left keeps moving while it fades, but its events are no longer delivered.
    if (previous_.state >= 0) {
        previous_.time += seconds * states[static_cast<std::size_t>(previous_.state)].rate;
        blendElapsed_ += seconds;
        if (blendElapsed_ >= blendSeconds_) previous_ = {};
    }
    DeliverEvents(from, current_.time);
}

// Sends the events in the span after from, up to and including to, so one on the border of two
// steps is sent once. For a loop going from 0.9 to 2.1 with an event at 0.5, passes 0 to 2 offer
// 0.5, 1.5 and 2.5, and only 1.5 is sent.
void Animator::DeliverEvents(float from, float to) {
    const AnimatorController::State& st = controller_->states()[static_cast<std::size_t>(current_.state)];
    bool fresh = freshEvents_;
    // Cleared before the messages go out, since a receiver may rewind the animator and the flag
    // then belongs to the new start.
    freshEvents_ = false;
    if (st.events.empty()) return;
    // Each pass of a looping state offers every event again; a state that does not loop has one pass.
    int firstPass = st.loop ? static_cast<int>(std::floor(from)) : 0;
    int lastPass = st.loop ? static_cast<int>(std::floor(to)) : 0;
    for (int pass = firstPass; pass <= lastPass; ++pass) {
        for (const ClipEvent& e : st.events) {
            float at = static_cast<float>(pass) + e.time;
            if (!((at > from || (fresh && at == from)) && at <= to)) continue;
            const std::uint32_t epoch = rewinds_;
            object().SendMessage(e.name, e.arg);
            if (rewinds_ != epoch) return;
        }
    }
}

// Fires at most one transition per step. Any-state transitions come before the state's own, and
// within each list the first ready one wins, so the order in the definition is the priority.
bool Animator::TryTransitions() {
    for (const auto& t : controller_->anyStateTransitions()) {
        if (t.target == current_.state && !t.canTransitionToSelf) continue;
        if (Ready(t)) {
            Fire(t);
            return true;
        }
    }
    for (const auto& t : controller_->states()[static_cast<std::size_t>(current_.state)].transitions) {
        if (Ready(t)) {
            Fire(t);
            return true;
        }
    }
    return false;
}

// All conditions must hold together, and the exit time, if there is one, must have been reached.
// Only reads: a trigger stays set while something else still holds the transition back.
bool Animator::Ready(const AnimatorController::Transition& t) const {
    if (t.hasExitTime && current_.time < t.exitTime) return false;
    for (const auto& c : t.conditions) {
        float v = values_[static_cast<std::size_t>(c.parameter)];
        bool holds = false;
        switch (c.op) {
        case ConditionOp::BoolEquals:
            holds = (v != 0) == (c.value != 0);
            break;
        case ConditionOp::Greater:
            holds = v > c.value;
            break;
        case ConditionOp::Less:
            holds = v < c.value;
            break;
        case ConditionOp::TriggerSet:
            holds = v != 0;
            break;
        }
        if (!holds) return false;
    }
    return true;
}

void Animator::Fire(const AnimatorController::Transition& t) {
    // Only the triggers this transition tests are used up, and before the hooks run, so a trigger
    // set again by an exit hook survives for a later step.
    for (const auto& c : t.conditions)
        if (c.op == ConditionOp::TriggerSet) values_[static_cast<std::size_t>(c.parameter)] = 0;
    const std::uint32_t epoch = rewinds_;
    // current_ is still the old state here, which is how its own hooks get the call.
    RunHooks(&StateHook::OnStateExit);
    if (rewinds_ != epoch) return;
    if (t.blendSeconds > 0) {
        // Only two states are ever mixed: if a blend was still running, the state it came from
        // drops out now.
        previous_ = current_;
        blendElapsed_ = 0;
        blendSeconds_ = t.blendSeconds;
    } else {
        previous_ = {};
    }
    Enter(t.target);
}

// Hands every hook the same state information, taken before the first call. A hook added to this
// state during the round is called in it too, and a rewind ends the round.
void Animator::RunHooks(void (StateHook::*slot)(Animator&, const StateInfo&, int)) {
    // By index: a hook may add hooks to this state.
    auto& list = hooks_[static_cast<std::size_t>(current_.state)];
    if (list.empty()) return;
    StateInfo info = Info(current_);
    const std::uint32_t epoch = rewinds_;
    for (std::size_t i = 0; i < list.size() && rewinds_ == epoch; ++i)
        ((*list[i]).*slot)(*this, info, 0);
}

// The animator keeps ownership and the caller gets a plain pointer. A hook added to a state that
// is already playing gets no OnStateEnter until that state is entered again.
StateHook* Animator::AddHook(std::string_view stateName, std::unique_ptr<StateHook> hook) {
    int state = controller_ ? controller_->FindState(stateName) : -1;
    if (state < 0 || !hook) {
        Log("Animator on \"" + object().Path() + "\": no state \"" + std::string(stateName) + "\" to hook");
        return nullptr;
    }
    auto& list = hooks_[static_cast<std::size_t>(state)];
    list.push_back(std::move(hook));
    return list.back().get();
}

// The share of the current state. 0.1 seconds into a 0.4 second blend it is 0.25. The division is
// sound because Fire sets previous_ only with a blend time above 0.
float Animator::blendWeight() const {
    if (previous_.state < 0) return 1;
    return std::min(1.0f, blendElapsed_ / blendSeconds_);
}

StateInfo Animator::Info(const Playing& p) const {
    if (p.state < 0 || !controller_) return {};
    const AnimatorController::State& st = controller_->states()[static_cast<std::size_t>(p.state)];
    return {p.state, st.name, p.time, st.length, st.loop};
}

// ---- pose ----

void Animator::BindBones() {
    bonesBound_ = true;
    const auto& names = controller_->bones();
    for (std::size_t i = 0; i < names.size(); ++i) {
        Object* bone = FindDescendant(object(), names[i]);
        if (!bone) {
            Log("Animator on \"" + object().Path() + "\": no bone \"" + names[i] + "\" below it");
            continue;
        }
        Transform& t = bone->transform();
        bones_[i] = {&t, t.localPosition(), t.localRotation()};
    }
}

// Needs a valid state in p. Starts from default poses so that bones this state has no track for go
// back to rest instead of keeping the last state's pose.
void Animator::SamplePose(const Playing& p, std::vector<BonePose>& out) const {
    std::fill(out.begin(), out.end(), BonePose{});
    const AnimatorController::State& st = controller_->states()[static_cast<std::size_t>(p.state)];
    if (!st.clip) return;
    // A loop keeps the fraction, so 2.25 samples at 0.25; a state that plays once stays on its
    // last pose, so 1.7 samples at 1.
    float t = st.loop ? p.time - std::floor(p.time) : std::clamp(p.time, 0.0f, 1.0f);
    for (std::size_t k = 0; k < st.trackBones.size(); ++k)
        out[static_cast<std::size_t>(st.trackBones[k])] = SampleTrack(st.clip->tracks[k], t);
}

// Works in poseB_, with poseA_ for the state being left; both were sized once in the constructor.
void Animator::ApplyPose() {
    if (bones_.empty()) return;
    if (!bonesBound_) BindBones();
    SamplePose(current_, poseB_);
    if (previous_.state >= 0) {
        SamplePose(previous_, poseA_);
        float w = blendWeight();
        for (std::size_t i = 0; i < poseB_.size(); ++i) {
            // At weight 0 the old state shows alone, at 1 the new one.
            poseB_[i].rotation = Slerp(poseA_[i].rotation, poseB_[i].rotation, w);
            poseB_[i].offset = Lerp(poseA_[i].offset, poseB_[i].offset, w);
        }
    }
    // The result is built from the recorded rest pose, not from the bone's present place, so
    // offsets do not add up from frame to frame.
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        Transform* t = bones_[i].transform.get();
        if (!t) continue;
        // Unchanged bones are left alone: a write counts as a move for the physics world.
        Quat rotation = bones_[i].restRotation * poseB_[i].rotation;
        Vec3 position = bones_[i].restPosition + poseB_[i].offset;
        if (!(t->localRotation() == rotation)) t->SetLocalRotation(rotation);
        if (!(t->localPosition() == position)) t->SetLocalPosition(position);
    }
}

// ---- parameters ----

int Animator::Param(std::string_view name, ParameterKind kind) const {
    int i = controller_ ? controller_->FindParameter(name) : -1;
    if (i >= 0 && controller_->parameters()[static_cast<std::size_t>(i)].kind == kind) return i;
    if (std::find(reported_.begin(), reported_.end(), name) == reported_.end()) {
        reported_.emplace_back(name);
        Log("Animator on \"" + object().Path() + "\": no " + KindName(kind) + " parameter \"" +
            std::string(name) + "\"");
    }
    return -1;
}

void Animator::SetBool(std::string_view name, bool value) {
    int i = Param(name, ParameterKind::Bool);
    if (i >= 0) values_[static_cast<std::size_t>(i)] = value ? 1.f : 0.f;
}

// A parameter that does not exist reads as false; GetFloat likewise gives 0.
bool Animator::GetBool(std::string_view name) const {
    int i = Param(name, ParameterKind::Bool);
    return i >= 0 && values_[static_cast<std::size_t>(i)] != 0;
}

void Animator::SetFloat(std::string_view name, float value) {
    int i = Param(name, ParameterKind::Float);
    if (i >= 0) values_[static_cast<std::size_t>(i)] = value;
}

float Animator::GetFloat(std::string_view name) const {
    int i = Param(name, ParameterKind::Float);
    return i >= 0 ? values_[static_cast<std::size_t>(i)] : 0.f;
}

// The trigger stays set until a transition that tests it fires, ResetTrigger clears it or the
// animator rewinds. Setting it twice before that still allows one transition only.
void Animator::SetTrigger(std::string_view name) {
    int i = Param(name, ParameterKind::Trigger);
    if (i < 0) return;
    values_[static_cast<std::size_t>(i)] = 1;
    EmitTrace("trigger", "name", name);
}

void Animator::ResetTrigger(std::string_view name) {
    int i = Param(name, ParameterKind::Trigger);
    if (i >= 0) values_[static_cast<std::size_t>(i)] = 0;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    int i = Param(name, ParameterKind::Trigger);
    return i >= 0 && values_[static_cast<std::size_t>(i)] != 0;
}

void Animator::EmitTrace(const char* kind, const char* key, std::string_view value) const {
    gh::Trace& trace = runtime().trace();
    // Checked first so that no path or string is built when nobody wants the trace.
    if (!trace.Wanted()) return;
    trace.Emit(kind, {{"path", object().Path()}, {key, std::string(value)}});
}

// ---- AnimationSystem ----

AnimationSystem::AnimationSystem(Scene& scene)
    : scene_(scene), registry_(std::make_shared<AnimatorRegistry>()) {}

AnimationSystem::~AnimationSystem() = default;

// The caller passes game time; animators in UnscaledTime mode get the clock's unscaled frame time
// instead, so they go on while the game is paused.
void AnimationSystem::StepAnimation(float gameSeconds) {
    float unscaledSeconds = scene_.runtime().time().unscaledDeltaTime();
    AnimatorRegistry& r = *registry_;
    r.stepping = true;
    // Animators made during the step (spawned by a hook or an event) start with the next one.
    std::size_t count = r.animators.size();
    // Goes by index because an animator attached during the step grows the vector, which may move
    // its storage.
    for (std::size_t i = 0; i < count; ++i) {
        Animator* a = r.animators[i];
        // Read fresh for each animator: an earlier one in this step may have removed or
        // deactivated it.
        if (!a || !a->IsActiveAndEnabled()) continue;
        a->Update(a->updateMode() == AnimatorUpdateMode::UnscaledTime ? unscaledSeconds : gameSeconds);
    }
    // Cleared before the sweep; from here Remove erases directly again.
    r.stepping = false;
    if (r.holes) {
        std::erase(r.animators, nullptr);
        r.holes = false;
    }
}

// Skips nulled slots, so the count is right even when asked for in the middle of a step.
std::size_t AnimationSystem::AnimatorCount() const {
    return static_cast<std::size_t>(std::count_if(registry_->animators.begin(), registry_->animators.end(),
                                                  [](const Animator* a) { return a != nullptr; }));
}

} // namespace gh
