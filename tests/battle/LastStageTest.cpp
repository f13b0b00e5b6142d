// One thumb on one button does not beat the last stage of a run. The first three stages are given
// away (two bouts lost standing still, then skipped for the rewarded video); the fourth stage's
// first bout is fought with one fixed loop of attacks pressed at a steady rhythm, standing or
// with the stick held forward, never guarding.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "battle/BattleControler.h"
#include "combat/Fighter.h"
#include "common/GameNames.h"
#include "common/Stages.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "tests/support/GameHarness.h"

namespace {

using ObjectNames::Path;

bool Shown(GameHarness& game, const char* panel) {
    for (gh::Object* o : game.scene().FindByPathSuffix(panel))
        if (o->activeSelf()) return true;
    return false;
}

bool GiveAwayAStage(GameHarness& game) {
    constexpr int kBout = 60 * 150;
    return game.Press(Path({ObjectNames::instructionPannel, ObjectNames::StartOk})) &&
           game.RunUntil([&] { return Shown(game, ObjectNames::failPannel); }, kBout) &&
           game.Press(Path({ObjectNames::failPannel, ObjectNames::gmRestart})) &&
           game.RunUntil([&] { return Shown(game, ObjectNames::instructionPannel); }, kBout) &&
           game.Press(Path({ObjectNames::instructionPannel, ObjectNames::StartOk})) &&
           game.RunUntil([&] { return Shown(game, ObjectNames::skipPannel); }, kBout) &&
           game.Press(Path({ObjectNames::skipPannel, ObjectNames::skipLevel})) &&
           game.RunUntil([&] { return Shown(game, ObjectNames::instructionPannel); }, kBout);
}

struct Loop {
    const char* moves; // S slash, L launcher, K the special, C a crouching kick
    int rhythm;        // frames from one press to the next
    bool walk;         // the stick held forward all the while
    int character;
};

/// The player's health percentage when the fourth stage's first bout ended, and whether it was won.
struct Outcome {
    bool won = false;
    float kept = 0;
};

Outcome FightTheLastStage(const Loop& loop) {
    GameHarness game(loop.character);
    game.Start(SceneNames::Battle);
    game.Frames(1);
    for (int stage = 0; stage < kStageCount - 1; ++stage)
        if (!GiveAwayAStage(game)) {
            ADD_FAILURE() << "stage " << stage << " was not given away";
            return {};
        }
    game.ClearEvents();
    if (!game.Press(Path({ObjectNames::instructionPannel, ObjectNames::StartOk}))) return {};
    auto& touch = game.engine().input().touch;
    constexpr auto kThumb = gh::InputSource::Script;
    touch.SetAxis(kThumb, Controls::Horizontal, loop.walk ? 1.0f : 0.0f);
    const std::string moves = loop.moves;
    for (int frame = 0; frame < 60 * 100; ++frame) {
        const int phase = frame % loop.rhythm;
        const char move = moves[static_cast<std::size_t>(frame / loop.rhythm) % moves.size()];
        const char* button = move == 'S'   ? Controls::Slash
                             : move == 'L' ? Controls::Launcher
                                           : Controls::Kick;
        // A crouching kick: the stick dips, the kick goes in once the crouch has, the stick comes back.
        const int pressAt = move == 'C' ? 3 : 0;
        if (move == 'C')
            touch.SetAxis(kThumb, Controls::Vertical, phase < std::min(loop.rhythm - 2, 12) ? -1 : 0);
        touch.SetButton(kThumb, button, phase >= pressAt && phase < pressAt + 2);
        game.Frames(1);
        for (const auto& e : game.EventsOf("trigger")) {
            const std::string name = e.FieldText("name");
            if (name == BannerNames::ShowWin || name == BannerNames::ShowLoose) {
                const BattleControler& bc = *game.scene().FindObjectOfType<BattleControler>();
                return {name == BannerNames::ShowWin, bc.Player1->HealthPercent()};
            }
        }
        game.ClearEvents();
    }
    ADD_FAILURE() << "the bout did not end";
    return {};
}

TEST(LastStage, NoFixedLoopOfAttacksWinsItWithMoreThanHalfTheHealthLeft) {
    // The special from where the player stands and walking in, the launcher walking in, a quick
    // slash, the double slash with the special, and the crouching kick: before the bolt meter, the
    // strings and the last stage's swing-through, four of these won it with 60 to 100 % left.
    const Loop loops[] = {{"K", 12, false, 0}, {"K", 6, true, 2},    {"L", 12, true, 1},
                          {"S", 8, true, 3},   {"SSK", 12, true, 0}, {"C", 18, true, 2}};
    for (const Loop& loop : loops) {
        const Outcome outcome = FightTheLastStage(loop);
        EXPECT_FALSE(outcome.won && outcome.kept > 0.5f)
            << loop.moves << " every " << loop.rhythm << " frames, "
            << (loop.walk ? "walking in" : "standing") << ", fighter " << loop.character << ": won with "
            << outcome.kept * 100 << " % left";
    }
}

} // namespace
