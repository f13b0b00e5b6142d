// What the autoplayer has seen of a run, gathered from the trace as a person would note it
// from the screen: the scenes, the banner after each bout, the bout timer running out, the
// arena changing, the stage-cleared panel and the adverts that covered the screen.
//
//   RunTally::Observe  - feed every trace event, in order
//   RunTally::Report   - the summary printed at the end of an autoplay run
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Trace.h"
#include "platform/services/Adverts.h"

class RunTally {
  public:
    struct Bout {
        int stage = 0; // as stage() counts them
        /// Play was let go from behind the instruction panel; only such bouts were fought. (After
        /// the last stage the battle sets up one more bout, which never starts and may flash a banner.)
        bool released = false;
        bool over = false;
        bool won = false;
        bool timedOut = false;
    };

    void Observe(const gh::TraceEvent& ev);

    /// The loaded scene's name ("" before the first).
    const std::string& scene() const { return scene_; }
    /// A battle was fought and the run has come back to the character selection.
    bool backOnSelection() const { return backOnSelection_; }
    /// The stage being fought, counted from 0 for the first of this visit to the battle scene
    /// (4 once every stage is passed).
    int stage() const { return stageInVisit_; }
    /// Bouts fought to their end on the current stage.
    int boutsOverOnStage() const;
    int stagesCleared() const { return stagesCleared_; }
    int stagesSkipped() const { return stagesSkipped_; }
    /// Bouts fought to their end, won or lost; `timedOut` counts only those settled by the timer.
    int Bouts(bool won, bool timedOut = false) const;
    int advertsShown(gh::AdRole role) const { return adverts_[static_cast<std::size_t>(role)]; }
    /// The player's fighter as the HUD names it ("" until shown).
    const std::string& fighterName() const { return fighterName_; }

    /// The summary: `status` first, then character, stages, bouts, adverts by role, and the
    /// game time (scaled and unscaled seconds) against the wall time.
    std::string Report(std::string_view status, int character, double gameSeconds, double unscaledSeconds,
                       double wallSeconds) const;

  private:
    std::string scene_;
    bool battleSeen_ = false;
    bool backOnSelection_ = false;
    bool clearedSinceArena_ = false;
    int stageInVisit_ = 0;
    int stagesCleared_ = 0;
    int stagesSkipped_ = 0;
    std::vector<Bout> bouts_;
    std::array<int, gh::kAdRoleCount> adverts_{};
    std::string fighterName_;
};
