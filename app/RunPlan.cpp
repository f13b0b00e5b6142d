/*
 * Derives two different stages from one hash of the seed and looks up each bout's plan by stage
 * and bout number, so equal seeds give equal plans.
 */
#include "app/RunPlan.h"

#include <array>

#include "common/Stages.h"

namespace {

// SplitMix64: neighbouring seeds give unrelated plans.
std::uint64_t Mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

} // namespace

RunPlan::RunPlan(std::uint64_t seed) {
    const std::uint64_t bits = Mix(seed);
    constexpr auto stages = static_cast<std::uint64_t>(kStageCount);
    givenUp_ = static_cast<int>(bits % stages);
    // Any other stage of the run.
    timed_ = (givenUp_ + 1 + static_cast<int>((bits >> 8) % (stages - 1))) % kStageCount;
}

BoutPlan RunPlan::ForBout(int stage, int bout) const {
    static constexpr std::array<BoutPlan, 2> givenUp = {BoutPlan::Yield, BoutPlan::Stall};
    static constexpr std::array<BoutPlan, 2> timed = {BoutPlan::Yield, BoutPlan::Edge};
    const auto at = static_cast<std::size_t>(bout);
    if (stage == givenUp_ && at < givenUp.size()) return givenUp[at];
    if (stage == timed_ && at < timed.size()) return timed[at];
    return BoutPlan::Win;
}
