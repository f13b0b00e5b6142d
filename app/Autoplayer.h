// The built-in player of --autoplay. It looks at the game the way a person looks at the
// screen (the loaded scene, the buttons that could be pressed, where the two fighters stand
// and which pose each shows, bolts in flight, the health bars, the banner and the timer) and
// acts only the way a person acts: it presses buttons through the UI's press path, the one the
// script's `press` uses, works the touch controls' stick and buttons like a thumb, and closes
// an advert that covers the screen (a video once it has played out). When a bout is over and
// nothing leads on, it taps the back key, which brings up the pause panel.
//
// A run: accept the privacy policy, play, pick the fighter, fight every bout (RunPlan chooses
// from the seed which ones to give away), answer the panels (the instruction panel's OK, the
// tutorial's pages, "fight on" after a cleared stage or a lost bout, the rewarded video when
// the skip is offered), and stop once the run is back on the character selection. It decides
// from the game and the seed alone, never from the wall clock, so a seed always gives the same
// trace. A run still going after `giveUpAfter` seconds of unscaled game time is given up.
//
//   AutoplayConfig        - seed, fighter, the bound on a run
//   Autoplayer            - BeforeFrame() once before every frame; outcome(); Summary()
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/FightPolicy.h"
#include "app/RunPlan.h"
#include "app/RunTally.h"
#include "platform/core/Handle.h"

namespace gh {
class Engine;
class Scene;
class Object;
class Bar;
} // namespace gh

struct AutoplayConfig {
    std::uint64_t seed = 1;
    /// The fighter to pick, 0..3; RunPlan::CharacterFor(seed) when not given.
    std::optional<int> character;
    /// Seconds of unscaled game time (not wall time) after which an unfinished run is given up.
    double giveUpAfter = 7200;
    /// Every bout fought with the one fixed loop (BoutPlan::Loop) instead of the run's plan.
    bool fixedLoop = false;
};

class Autoplayer {
  public:
    enum class Outcome { Playing, Finished, GaveUp };

    Autoplayer(gh::Engine& engine, const AutoplayConfig& config);
    ~Autoplayer();
    Autoplayer(const Autoplayer&) = delete;
    Autoplayer& operator=(const Autoplayer&) = delete;

    /// Looks at the screen and acts; call before every frame. Asks the engine to quit when the
    /// run is over or given up.
    void BeforeFrame();

    Outcome outcome() const { return outcome_; }
    int character() const { return character_; }
    const RunTally& tally() const { return tally_; }
    /// The summary for people, with the wall time the caller measured (it plays no part in play).
    std::string Summary(double wallSeconds) const;

  private:
    struct Bolt {
        gh::Ref<gh::Object> object;
        float lastX = 0;
    };

    /// The first button of the player's list that is pressable now and unambiguous, or "".
    std::string WantedButton(const gh::Scene& scene) const;
    void Press(const std::string& path);
    void Fight(gh::Scene& scene, double now);
    /// Looks up the scene's controls layer and health bars once per scene.
    void LookAround(gh::Scene& scene);
    std::optional<float> IncomingBolt(const gh::Scene& scene, const gh::Object& player);
    void Hold(float horizontal, std::string_view button);
    void ReleaseControls();
    /// Lets go of the controls and forgets the fight in hand.
    void Rest();
    void Finish(Outcome outcome);

    gh::Engine& engine_;
    AutoplayConfig config_;
    int character_ = 0;
    RunPlan plan_;
    FightPolicy policy_;
    RunTally tally_;
    int listener_ = 0;
    Outcome outcome_ = Outcome::Playing;

    int scenesSeen_ = 0;    // scene loads, from the trace
    int scenesLooked_ = -1; // the load that LookAround last looked at
    gh::Ref<gh::Object> controls_;
    gh::Ref<gh::Bar> playerBar_;
    gh::Ref<gh::Bar> playerMeter_; // the special meter under it
    gh::Ref<gh::Bar> opponentBar_;
    std::vector<Bolt> bolts_;
    std::pair<int, int> lastPlanned_{-1, -1}; // stage and bout whose plan was last written to the log

    std::string pending_; // the button about to be pressed
    double pendingSince_ = 0;
    std::optional<double> coveredSince_; // when an advert that may be closed came over the screen
    double lastProgress_ = 0;
    bool escapeHeld_ = false;
    float heldAxis_ = 0;
    std::string heldButton_;
};
