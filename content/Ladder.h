// How the opponents grow harder along a run. Each opponent keeps its own look, name and blows
// (FighterLooks); the stage of the run it comes on scales them: its attacks play faster (the
// swing lands sooner and it is ready again sooner), its blows take more health and its blade
// reaches farther, it walks in quicker, a blow pushes it back less, and it shrugs off follow-ups
// longer (its stagger, in which blows take no health, lasts longer). The fourth stage of a run is
// the real test: its opponent swings through a blow instead of flinching, so a button pressed over
// and over trades blows with it and loses, and what beats it is the guard and a cut in its rest.
#pragma once

#include <array>
#include <cstddef>

#include "common/Stages.h"
#include "frontend/PlayerSettings.h"

struct OpponentTier {
    float attackSpeed;  // playback rate of its slashes, launcher, kick and special
    float damage;       // its blows' damage, over its look's values
    float walk;         // its walking push, over its look's value
    float poise;        // the push a blow gives it, over a player's (lower stands firmer)
    float staggerSpeed; // playback rate of its stagger, in which blows take no health
    float reach;        // the length of its blade's hit volume, over a player's
    bool armour;        // its swings carry on through a blow (it takes the damage, not the stagger)
};

/// The player's fighter, and any fighter outside a ladder.
inline constexpr OpponentTier kUnscaled{1, 1, 1, 1, 1, 1, false};

/// By the stage of the run, 0 (first) to 3 (last).
inline constexpr std::array<OpponentTier, kStageCount> kLadder = {{
    {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, false},
    {1.15f, 1.3f, 1.05f, 0.8f, 0.9f, 1.1f, false},
    {1.3f, 1.65f, 1.1f, 0.6f, 0.75f, 1.2f, false},
    {1.5f, 2.6f, 1.15f, 0.35f, 0.6f, 1.55f, true},
}};

/// The stage of the run (0 to 3) on which arena `stage` comes for the fighter `character`: a run
/// starts on the arena after the fighter's own and ends on the fighter's own.
constexpr int RunStageOf(int stage, int character) {
    return ((stage - (character + 1)) % kStageCount + kStageCount) % kStageCount;
}

/// What each difficulty makes of the ladder, field by field, by Difficulty: Normal fights the
/// ladder as it stands; Easy's opponents swing slower, hit softer, walk in slower, give ground
/// more, recover sooner and reach less far; Hard's the other way. Only the opponents' values
/// change, never what they decide to do; whether a stage's opponent swings through a blow is the
/// stage's own, at every difficulty.
inline constexpr std::array<OpponentTier, kDifficultyCount> kDifficultyScales = {{
    {0.9f, 0.7f, 0.9f, 1.25f, 1.2f, 0.9f, false},
    kUnscaled,
    {1.1f, 1.25f, 1.1f, 0.8f, 0.85f, 1.1f, false},
}};

/// `tier` with each of its values scaled by the same value of `by`.
constexpr OpponentTier Scaled(const OpponentTier& tier, const OpponentTier& by) {
    // A value added to a tier must be scaled here too: six values and the armour flag.
    static_assert(sizeof(OpponentTier) == 7 * sizeof(float));
    return {tier.attackSpeed * by.attackSpeed,
            tier.damage * by.damage,
            tier.walk * by.walk,
            tier.poise * by.poise,
            tier.staggerSpeed * by.staggerSpeed,
            tier.reach * by.reach,
            tier.armour};
}

/// The opponent's tier on stage `runStage` (0 to 3) of a run at `difficulty`.
constexpr OpponentTier LadderTier(int runStage, Difficulty difficulty) {
    return Scaled(kLadder[static_cast<std::size_t>(runStage)],
                  kDifficultyScales[static_cast<std::size_t>(difficulty)]);
}
