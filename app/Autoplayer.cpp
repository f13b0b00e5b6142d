/*
 * Plays the game by itself, one decision per frame. BeforeFrame goes through its cases in a fixed
 * order (the run's end, an advert on top, a button to press, a stuck battle, the fight), and the
 * first that applies ends the frame's work. A listener on the engine's trace runs alongside,
 * feeding the tally that tells the scene, stage and bout, and noting when something new last
 * happened. Fight gathers what is on screen into a FightView, lets the policy decide, and passes
 * the result to Hold, which works the touch controls.
 */
#include "app/Autoplayer.h"

#include <cmath>
#include <cstdio>

#include "app/Commands.h"
#include "common/GameNames.h"
#include "platform/animation/Animation.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UI.h"

namespace {

constexpr gh::InputSource kThumb = gh::InputSource::Autoplay;
// Unscaled seconds: how long a button is on screen before the player presses it, and how long
// a battle may show nothing new before the player reaches for the back key.
constexpr double kReadTime = 0.25;
constexpr double kStuckAfter = 30;
// What a bolt in flight is called (the fighters' projectile template).

void CollectPressable(const gh::Object& object, std::vector<std::string>& paths) {
    // An inactive object hides its whole subtree, so the walk stops here.
    if (!object.activeSelf()) return;
    if (const auto* button = object.GetComponent<gh::Button>(); button && button->IsPressable())
        paths.push_back(object.Path());
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        CollectPressable(*object.Child(i), paths);
}

// Looks at root objects only, and passes over one already marked for destruction, which could
// otherwise be taken for the current fighter.
gh::Object* FirstShown(const gh::Scene& scene, std::string_view tag) {
    for (const auto& root : scene.roots())
        if (root->activeInHierarchy() && root->tag() == tag && !root->destroyRequested()) return root.get();
    return nullptr;
}

// The first object under that suffix may lack the component, so the search goes on to the next
// match; null when none has it.
template <class T> T* Find(const gh::Scene& scene, std::string_view suffix) {
    for (gh::Object* object : scene.FindByPathSuffix(suffix))
        if (T* component = object->GetComponent<T>()) return component;
    return nullptr;
}

// Picks the events that put off the back key. Other kinds still reach the tally but do not count
// as progress, so a battle that emits only those is treated as stuck.
bool IsProgress(const gh::TraceEvent& ev) {
    for (std::string_view kind : {"scene", "press", "active", "canvas", "text", "hurt", "spawn"})
        if (ev.kind == kind) return true;
    return false;
}

std::string_view PlanName(BoutPlan plan) {
    switch (plan) {
    case BoutPlan::Win:
        return "win";
    case BoutPlan::Yield:
        return "yield";
    case BoutPlan::Stall:
        return "stall";
    case BoutPlan::Edge:
        return "edge";
    case BoutPlan::Loop:
        return "loop";
    }
    return "?";
}

} // namespace

Autoplayer::Autoplayer(gh::Engine& engine, const AutoplayConfig& config)
    : engine_(engine), config_(config),
      character_(config.character.value_or(RunPlan::CharacterFor(config.seed))), plan_(config.seed),
      policy_(config.seed) {
    listener_ = engine_.trace().AddListener([this](const gh::TraceEvent& ev) {
        tally_.Observe(ev);
        if (ev.kind == "scene") ++scenesSeen_;
        if (IsProgress(ev)) lastProgress_ = engine_.time().unscaledTime();
    });
    // Started after the first scene came up: take it in as if its load had just been seen.
    if (const gh::Scene* scene = engine_.scene()) {
        tally_.Observe({engine_.frame(), engine_.time().time(), "scene", {{"name", scene->name()}}});
        ++scenesSeen_;
    }
    gh::Log("autoplay: fighter " + std::to_string(character_) + ", giving in on stage " +
            std::to_string(plan_.givenUpStage()) + " and playing for time on stage " +
            std::to_string(plan_.timedStage()));
}

Autoplayer::~Autoplayer() {
    // The listener captured `this`, so it must not outlive the player.
    engine_.trace().RemoveListener(listener_);
}

void Autoplayer::BeforeFrame() {
    if (outcome_ != Outcome::Playing) return;
    if (tally_.backOnSelection()) return Finish(Outcome::Finished);
    const double now = engine_.time().unscaledTime();
    if (now >= config_.giveUpAfter) return Finish(Outcome::GaveUp);
    // Escape goes up on the call after it went down, ahead of the advert and panel branches that
    // return early, which makes the press a short tap.
    if (escapeHeld_) {
        engine_.input().keyboard.Set(kThumb, gh::KeyCode::Escape, false);
        escapeHeld_ = false;
    }
    // An advert over the screen: a video is watched to its end, then it is closed like any other.
    if (const auto overlay = engine_.adverts().overlay()) {
        Rest();
        pending_.clear();
        // The read time starts only when the video has run out. If the first frame with nothing
        // remaining comes at 40.0, the advert is closed on the first frame at or after 40.25.
        if (overlay->remainingSeconds > 0) return;
        if (!coveredSince_) coveredSince_ = now;
        if (now - *coveredSince_ >= kReadTime) {
            engine_.adverts().CloseOverlay();
            coveredSince_.reset();
        }
        return;
    }
    coveredSince_.reset();
    gh::Scene* scene = engine_.scene();
    if (!scene) return;

    if (std::string wanted = WantedButton(*scene); !wanted.empty()) {
        // Both thumbs leave the fight for the panel.
        Rest();
        // A button must be wanted without a break for the read time; a different one restarts the
        // wait. First wanted at 10.0, it is still waiting at 10.2 and is pressed from 10.25 on.
        // Clearing `pending_` after the press makes a button that stays on screen wait again.
        if (wanted != pending_) {
            pending_ = wanted;
            pendingSince_ = now;
        } else if (now - pendingSince_ >= kReadTime) {
            Press(wanted);
            pending_.clear();
        }
        return;
    }
    pending_.clear();
    if (tally_.scene() == SceneNames::Battle && now - lastProgress_ > kStuckAfter) {
        Rest();
        engine_.input().keyboard.Set(kThumb, gh::KeyCode::Escape, true);
        escapeHeld_ = true;
        // Counts the tap itself as progress, so the next one comes over 30 seconds later instead
        // of on the following frame.
        lastProgress_ = now;
        return;
    }
    Fight(*scene, now);
}

// Returns the first entry of the list that matches exactly one pressable button. An entry with two
// matches is passed over, not guessed at, and the search goes on down the list. The order
// therefore decides which panel is answered when several are open.
std::string Autoplayer::WantedButton(const gh::Scene& scene) const {
    std::vector<std::string> shown;
    for (const auto& root : scene.roots())
        CollectPressable(*root, shown);
    if (shown.empty()) return {};
    using namespace ObjectNames;
    // In the order a player deals with them: stray dialogs first, then the way into the fight,
    // then the battle's panels.
    const std::string order[] = {noexit,
                                 HideRateus,
                                 AcceptPolicy,
                                 PlayLevel,
                                 Entry(btns, character_),
                                 LoadLevel,
                                 tutorialOk,
                                 Path({instructionPannel, StartOk}),
                                 Path({skipPannel, skipLevel}),
                                 Path({successPannel, gmRestart}),
                                 Path({championPannel, chooseFighter}),
                                 Path({failPannel, gmRestart}),
                                 Path({pausePannel, resume})};
    for (const std::string& want : order) {
        int matches = 0;
        for (const std::string& path : shown)
            matches += PathNames(path, want) ? 1 : 0;
        if (matches == 1) return want;
    }
    return {};
}

void Autoplayer::Press(const std::string& path) {
    // A refused press is only logged; the button can be chosen again on a later frame.
    if (const gh::Status pressed = PressButton(engine_, path); !pressed)
        gh::Log("autoplay: " + pressed.reason());
}

void Autoplayer::LookAround(gh::Scene& scene) {
    // Compares load counts, not scene names, so a reload of the same battle is looked up afresh.
    // `scenesLooked_` starts at -1, which makes the first call always look.
    if (scenesLooked_ == scenesSeen_) return;
    scenesLooked_ = scenesSeen_;
    // Cleared before the scene test, so nothing found in an earlier battle is carried over into
    // another scene.
    controls_ = nullptr;
    playerBar_ = nullptr;
    playerMeter_ = nullptr;
    opponentBar_ = nullptr;
    bolts_.clear();
    if (scene.name() != SceneNames::Battle) return;
    auto found = scene.FindByPathSuffix(ObjectNames::cfpp);
    if (!found.empty()) controls_ = found.front();
    playerBar_ = Find<gh::Bar>(scene, ObjectNames::LeftBar);
    playerMeter_ = Find<gh::Bar>(scene, ObjectNames::LeftMeter);
    opponentBar_ = Find<gh::Bar>(scene, ObjectNames::RightBar);
}

// Returns the distance to the nearest bolt that has come closer since the previous call, which is
// how a bolt flying away is told apart. With the player at 0, a bolt seen at 5 and then at 4 gives
// 4; one seen at 1 and then at 2 gives nothing. A bolt needs two looks before it can be reported,
// as its first only records a position.
std::optional<float> Autoplayer::IncomingBolt(const gh::Scene& scene, const gh::Object& player) {
    const float playerX = player.transform().position().x;
    std::vector<Bolt> now;
    std::optional<float> nearest;
    for (const auto& root : scene.roots()) {
        if (!root->activeInHierarchy() || root->name() != ObjectNames::SpecialProjectile) continue;
        const float x = root->transform().position().x;
        for (const Bolt& seen : bolts_) {
            if (!(seen.object == root.get())) continue;
            // Coming closer since the last look.
            const float gap = std::fabs(x - playerX);
            if (gap < std::fabs(seen.lastX - playerX) && (!nearest || gap < *nearest)) nearest = gap;
        }
        now.push_back({root.get(), x});
    }
    // Replaces the list whole, so bolts no longer in flight drop out.
    bolts_ = std::move(now);
    return nearest;
}

void Autoplayer::Fight(gh::Scene& scene, double now) {
    LookAround(scene);
    gh::Object* player = FirstShown(scene, Tags::Player1);
    gh::Object* opponent = FirstShown(scene, Tags::Player2);
    const bool controlsShown = controls_ && gh::IsShownOnCanvas(*controls_);
    const gh::Animator* playerAnim = player ? player->GetComponent<gh::Animator>() : nullptr;
    const gh::Animator* opponentAnim = opponent ? opponent->GetComponent<gh::Animator>() : nullptr;
    // Without visible controls or both animated fighters, or with game time stopped, there is
    // nothing to steer, so the thumbs let go.
    if (!controlsShown || !playerAnim || !opponentAnim || engine_.time().timeScale() <= 0) return Rest();
    const gh::StateInfo mine = playerAnim->currentState();
    const gh::StateInfo theirs = opponentAnim->currentState();
    // A fighter down or celebrating: the bout is over, the thumbs rest.
    for (std::string_view over : {FighterPoses::Die, FighterPoses::Dead, FighterPoses::Win})
        if (mine.name == over || theirs.name == over) return Rest();
    FightView view;
    view.now = now;
    view.playerX = player->transform().position().x;
    view.opponentX = opponent->transform().position().x;
    view.playerPose = mine.name;
    view.opponentPose = theirs.name;
    view.playerPoseTime = mine.normalizedTime;
    // A missing bar reads as full health, and a missing meter below as a ready bolt, so the policy
    // still gets usable values.
    view.playerHealth = playerBar_ ? playerBar_->size() : 1;
    view.opponentHealth = opponentBar_ ? opponentBar_->size() : 1;
    view.incomingBolt = IncomingBolt(scene, *player);
    view.boltReady = !playerMeter_ || playerMeter_->size() >= 1;
    const BoutPlan plan =
        config_.fixedLoop ? BoutPlan::Loop : plan_.ForBout(tally_.stage(), tally_.boutsOverOnStage());
    // The plan is worked out on every fight frame but logged only when the stage or bout number
    // changes.
    if (const std::pair bout{tally_.stage(), tally_.boutsOverOnStage()}; bout != lastPlanned_) {
        lastPlanned_ = bout;
        gh::Log("autoplay: stage " + std::to_string(bout.first) + ", bout " + std::to_string(bout.second) +
                ": " + std::string(PlanName(plan)));
    }
    const FightControls controls = policy_.Decide(view, plan);
    Hold(controls.horizontal, controls.button);
}

// Sends only changes to the touch controls. When the button changes, the old one is let go before
// the new one goes down, so this player holds at most one; an empty name means no button.
void Autoplayer::Hold(float horizontal, std::string_view button) {
    auto& touch = engine_.input().touch;
    if (horizontal != heldAxis_) {
        touch.SetAxis(kThumb, Controls::Horizontal, horizontal);
        heldAxis_ = horizontal;
    }
    if (button != heldButton_) {
        if (!heldButton_.empty()) touch.SetButton(kThumb, heldButton_, false);
        heldButton_ = std::string(button);
        if (!heldButton_.empty()) touch.SetButton(kThumb, heldButton_, true);
    }
}

void Autoplayer::ReleaseControls() {
    Hold(0, {});
}

// The policy is reset together with the controls, so a fight taken up after a panel or an advert
// does not continue a half-finished move.
void Autoplayer::Rest() {
    ReleaseControls();
    policy_.Reset();
}

// Once the outcome is set, BeforeFrame returns at once, so the controls have to be let go here.
void Autoplayer::Finish(Outcome outcome) {
    ReleaseControls();
    outcome_ = outcome;
    engine_.RequestQuit();
}

std::string Autoplayer::Summary(double wallSeconds) const {
    std::string status;
    switch (outcome_) {
    case Outcome::Finished:
        status = "run finished";
        break;
    case Outcome::GaveUp: {
        char bound[32];
        // `%g` leaves out trailing zeros: the default bound prints as 7200, where `std::to_string`
        // would give 7200.000000.
        std::snprintf(bound, sizeof bound, "%g", config_.giveUpAfter);
        status = std::string("gave up: the run did not end within ") + bound + " s of game time";
        break;
    }
    case Outcome::Playing:
        status = "stopped before the run ended";
        break;
    }
    const gh::Clock& clock = engine_.time();
    return tally_.Report(status, character_, clock.time(), clock.unscaledTime(), wallSeconds);
}
