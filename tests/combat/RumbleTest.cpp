// Blows that the player takes or deals rumble the player's devices, in proportion to the health
// they take; headless, a rumble is the trace's `rumble` event.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "battle/BattleControler.h"
#include "combat/Fighter.h"
#include "common/GameNames.h"
#include "frontend/PlayerSettings.h"
#include "platform/core/Scene.h"
#include "tests/support/GameHarness.h"

namespace {

// Starts a battle in the headless harness, strikes fighters directly through `Hurt`, and reads
// back the `rumble` events this leaves in the trace. `SetUp` runs two frames and drops what they
// traced, so a test sees its own blows alone. `Rumbles` empties the trace as it reads, so each
// call covers the blows since the one before.
class Rumble : public ::testing::Test {
  protected:
    std::unique_ptr<GameHarness> game;

    void SetUp() override {
        game = std::make_unique<GameHarness>();
        game->Start(SceneNames::Battle);
        game->Frames(2);
        game->ClearEvents();
    }
    BattleControler& bc() { return *game->scene().FindObjectOfType<BattleControler>(); }
    struct Felt {
        std::string cause;
        double strength;
    };
    /// Each rumble since the last look.
    std::vector<Felt> Rumbles() {
        std::vector<Felt> out;
        for (const auto& e : game->EventsOf("rumble")) {
            EXPECT_GT(std::get<double>(*e.Find("seconds")), 0);
            out.push_back({e.FieldText("cause"), std::get<double>(*e.Find("strength"))});
        }
        game->ClearEvents();
        return out;
    }
};

TEST_F(Rumble, BlowsTheHumanTakesOrDealsRumbleByTheHealthTheyTake) {
    struct Case {
        bool onPlayer; // the blow strikes the player's fighter, else the opponent
        FighterStates state;
        float damage;
        const char* cause; // none: no rumble
        double strength;
    };
    // By these figures a blow taken gives 0.04 per point of damage, capped at 1: 10 gives 0.4,
    // while 40 would give 1.6 and gives 1. A blow dealt gives 0.6 of that (0.24), and DEFEND a
    // quarter of either (0.1 and 0.06).
    const Case cases[] = {
        {true, IDLE, 10, "taken", 0.4},   {true, IDLE, 40, "taken", 1},
        {false, IDLE, 10, "dealt", 0.24}, {false, DEFEND, 10, "dealt", 0.06},
        {true, DEFEND, 10, "taken", 0.1}, {true, HURT, 10, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.onPlayer) + " " + std::to_string(c.state) + " " +
                     std::to_string(c.damage));
        Fighter& struck = c.onPlayer ? *bc().Player1 : *bc().Player2;
        // All cases share one battle, so health and state are set anew lest an earlier blow colour
        // this one.
        struck.health = 100;
        struck.SetCurrentState(c.state);
        struck.Hurt(c.damage);
        const std::vector<Felt> felt = Rumbles();
        ASSERT_EQ(felt.size(), c.cause ? 1u : 0u);
        if (!c.cause) continue;
        EXPECT_EQ(felt[0].cause, c.cause);
        EXPECT_NEAR(felt[0].strength, c.strength, 1e-6);
    }
}

TEST_F(Rumble, NoneWithTheSettingOff) {
    PlayerSettings::Set(game->engine(), PlayerSettings::Rumble, 0);
    bc().Player1->Hurt(10);
    bc().Player2->Hurt(10);
    // This look also empties the trace, so the count below is of the last blow alone.
    EXPECT_TRUE(Rumbles().empty());
    PlayerSettings::Set(game->engine(), PlayerSettings::Rumble, 1);
    bc().Player2->Hurt(10);
    EXPECT_EQ(Rumbles().size(), 1u);
}

} // namespace
