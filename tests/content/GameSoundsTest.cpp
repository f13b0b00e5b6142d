// The game's music as a player hears it: each arena fights to a tune of its own, one that loops
// without falling silent or clipping, and every tune is made while the battle loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "common/Stages.h"
#include "content/GameSounds.h"
#include "platform/audio/ClipAnalysis.h"

namespace {

constexpr int kRate = gh::SoundClip::kSampleRate;

} // namespace

TEST(GameSounds, EachArenaFightsToATuneOfItsOwnThatNeverFallsSilent) {
    const gh::ClipCache::Audience listening(gh::ClipCache::Shared(), true);
    std::vector<gh::ClipPtr> tunes;
    for (int stage = 0; stage < kStageCount; ++stage) {
        const gh::ClipPtr tune = sounds::BattleMusic(stage);
        SCOPED_TRACE(tune->name);
        EXPECT_EQ(tune->name, std::string("battleMusic") + kStages[static_cast<std::size_t>(stage)].name);
        EXPECT_TRUE(tune->loop);
        EXPECT_GE(tune->length(), 4.0f);
        float peak = 0;
        for (float s : tune->samples)
            peak = std::max(peak, std::fabs(s));
        EXPECT_LT(peak, 0.7f) << "leaves the mix room for the fight";
        // Twice round, so that the seam is heard too.
        std::vector<float> twice = tune->samples;
        twice.insert(twice.end(), tune->samples.begin(), tune->samples.end());
        const std::vector<double> levels = gh::WindowLevels(twice, kRate, 0.25);
        for (std::size_t q = 0; q < levels.size(); ++q)
            EXPECT_GT(levels[q], 0.03) << "quiet at " << double(q) / 4 << " s";
        tunes.push_back(tune);
    }
    // No two arenas dwell on the same notes in the same balance: they are other tunes, not the
    // same one at another speed.
    for (std::size_t a = 0; a < tunes.size(); ++a)
        for (std::size_t b = a + 1; b < tunes.size(); ++b) {
            const double alike = gh::ProfileLikeness(gh::PitchProfile(tunes[a]->samples, kRate),
                                                     gh::PitchProfile(tunes[b]->samples, kRate));
            EXPECT_LT(alike, 0.9) << tunes[a]->name << " and " << tunes[b]->name;
        }
}

TEST(GameSounds, TheBattlesLoadMakesEveryArenasTune) {
    gh::ClipCache::Shared().Clear();
    const gh::ClipCache::Audience listening(gh::ClipCache::Shared(), true);
    for (const auto& step : sounds::BattlePreparation())
        step();
    for (const Stage& stage : kStages)
        EXPECT_TRUE(gh::ClipCache::Shared().Has(std::string("battleMusic") + stage.name)) << stage.name;
}
