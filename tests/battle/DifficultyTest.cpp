// The difficulty scales the opponents' values of the ladder, stage by stage, and the battle
// scene builds its opponents at the stored difficulty.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "combat/HitBox.h"
#include "common/Fighters.h"
#include "common/GameNames.h"
#include "content/Ladder.h"
#include "frontend/PlayerSettings.h"
#include "platform/core/Scene.h"
#include "tests/support/GameHarness.h"

namespace {

// Each of a tier's values, and whether a higher one makes the opponent harder.
struct Field {
    // Printed in the trace of a failing check, so the message names the value as well as the
    // difficulty and stage.
    const char* name;
    // A pointer to member, so one loop can read the same value from the ladder's row, the scale's
    // row and the scaled tier.
    float OpponentTier::*value;
    // False for poise and staggerSpeed: there a smaller number means a harder opponent, and the
    // sign of the step is turned round for them.
    bool higherIsHarder;
};
constexpr Field kFields[] = {{"attackSpeed", &OpponentTier::attackSpeed, true},
                             {"damage", &OpponentTier::damage, true},
                             {"walk", &OpponentTier::walk, true},
                             {"poise", &OpponentTier::poise, false},
                             {"staggerSpeed", &OpponentTier::staggerSpeed, false},
                             {"reach", &OpponentTier::reach, true}};

TEST(Difficulty, NormalIsTheLadderAndTheOthersScaleEachValueOfIt) {
    struct Case {
        Difficulty difficulty;
        int harder; // than the ladder: -1 easier, 0 the same, 1 harder
    };
    const Case cases[] = {{Difficulty::Easy, -1}, {Difficulty::Normal, 0}, {Difficulty::Hard, 1}};
    for (const Case& c : cases) {
        // The difficulty's numeric value is the row's index, so the order of the enum and of
        // kDifficultyScales must agree.
        const OpponentTier& scale = kDifficultyScales[static_cast<std::size_t>(c.difficulty)];
        for (int stage = 0; stage < kStageCount; ++stage) {
            const OpponentTier ladder = kLadder[static_cast<std::size_t>(stage)];
            const OpponentTier tier = LadderTier(stage, c.difficulty);
            EXPECT_EQ(tier.armour, ladder.armour) << "swinging through a blow is the stage's own";
            for (const Field& f : kFields) {
                SCOPED_TRACE(std::string(DifficultyName(c.difficulty)) + " stage " + std::to_string(stage) +
                             " " + f.name);
                EXPECT_FLOAT_EQ(tier.*f.value, ladder.*f.value * (scale.*f.value));
                // Positive when the change makes the opponent harder. Say poise 10 is scaled by
                // 0.8 to 8: the change of -2 is turned into +2, which times Hard's 1 is above 0.
                const float step = (tier.*f.value - ladder.*f.value) * (f.higherIsHarder ? 1.0f : -1.0f);
                // Normal must give back the very same float, not one merely close to it. Easy and
                // Hard must move each value strictly, so a scale of exactly 1 fails for them.
                if (c.harder == 0)
                    EXPECT_EQ(tier.*f.value, ladder.*f.value);
                else
                    EXPECT_GT(step * static_cast<float>(c.harder), 0);
            }
        }
    }
}

// The blade's damage of every opponent of a battle scene, as built at each stored difficulty.
TEST(Difficulty, TheBattleBuildsItsOpponentsAtTheStoredDifficulty) {
    constexpr int kCharacter = 1;
    std::array<std::array<float, kStageCount>, kDifficultyCount> blades{};
    for (int d = 0; d < kDifficultyCount; ++d) {
        const auto difficulty = static_cast<Difficulty>(d);
        SCOPED_TRACE(std::string(DifficultyName(difficulty)));
        // A fresh game for each difficulty. The setting is stored before the scene starts, because
        // the opponents are built with the scene.
        auto game = std::make_unique<GameHarness>(kCharacter);
        PlayerSettings::Set(game->engine(), PlayerSettings::Difficulty, d);
        game->Start(SceneNames::Battle);
        for (int stage = 0; stage < kStageCount; ++stage) {
            const std::string enemy = ObjectNames::Entry("Enemies", stage);
            // Stays at -1 when no blade is found under this opponent, which then fails the
            // comparison below. The slash after the prefix keeps an entry from matching another
            // whose name only begins the same way.
            float blade = -1;
            for (gh::Object* hit : game->scene().FindByPathSuffix("BladeHit"))
                if (hit->Path().starts_with(enemy + "/")) blade = hit->GetComponent<HitBox>()->Damage;
            // The look is picked by the opponent's own index, the tier by the stage RunStageOf
            // gives for that opponent and the player's character.
            const FighterLook& look = kFighterLooks[static_cast<std::size_t>(stage)];
            EXPECT_FLOAT_EQ(blade,
                            look.slashDamage * LadderTier(RunStageOf(stage, kCharacter), difficulty).damage)
                << "stage " << stage;
            blades[static_cast<std::size_t>(d)][static_cast<std::size_t>(stage)] = blade;
        }
    }
    // The check above takes its expected value from LadderTier, so it alone would pass if the
    // difficulty changed nothing. Here each opponent's blade must rise strictly from one
    // difficulty to the next.
    for (std::size_t stage = 0; stage < kLadder.size(); ++stage) {
        EXPECT_LT(blades[0][stage], blades[1][stage]) << stage;
        EXPECT_LT(blades[1][stage], blades[2][stage]) << stage;
    }
}

} // namespace
