// How the autoplayer means each bout of a run to end, chosen from the seed. Most bouts are
// fought to win. On one stage the player gives in: a knock-out, then a bout guarded out to the
// timer, and the second loss in a row brings the offer to skip the stage for a rewarded video.
// On another stage the first bout is lost and the next one won on the timer before the stage
// is cleared. Bouts past a stage's plan are fought to win.
//
//   RunPlan::CharacterFor - the fighter a seed picks
//   RunPlan::ForBout      - the plan for one bout of one stage of the run
#pragma once

#include <cstdint>

#include "app/FightPolicy.h"
#include "common/Fighters.h"

class RunPlan {
  public:
    explicit RunPlan(std::uint64_t seed);

    /// The fighter picked when none is given on the command line: the seed modulo the fighters.
    static int CharacterFor(std::uint64_t seed) { return static_cast<int>(seed % kFighterLooks.size()); }

    /// The stages (0..3, in the order the run fights them) given in and won on the timer.
    int givenUpStage() const { return givenUp_; }
    int timedStage() const { return timed_; }
    /// The plan for the bout fought `bout`-th (from 0) on the run's stage `stage`.
    BoutPlan ForBout(int stage, int bout) const;

  private:
    int givenUp_ = 0;
    int timed_ = 1;
};
