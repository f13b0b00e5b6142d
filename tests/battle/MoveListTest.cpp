// The move list is drawn from the control map the input router is given: what the map binds shows,
// and nothing else.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/GameNames.h"
#include "content/GameControls.h"
#include "content/MoveList.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/ui/UI.h"
#include "tests/support/GameHarness.h"

namespace {

// The first row of that name. An unknown move records a failure and returns an empty row, so the
// test goes on to its other moves.
MoveRow Row(const std::vector<MoveRow>& rows, const std::string& move) {
    for (const MoveRow& row : rows)
        if (row.move == move) return row;
    ADD_FAILURE() << "no move " << move;
    return {};
}

TEST(MoveList, EachMoveWithItsInputOnEveryDevice) {
    const std::vector<MoveRow> rows = MoveList(GameControls());
    // Rows are looked up by name, so neither their order nor a row beyond these is checked here.
    const MoveRow expected[] = {
        {"Walk in", "Right or D", "stick forward", "left stick or d-pad forward"},
        {FighterParams::Crouch, "Down or S", "stick down", "left stick or d-pad down"},
        {FighterParams::Jump, "W", Controls::Jump, "A"},
        {FighterParams::Slash, "F", Controls::Slash, "X"},
        {"Overhead", "F twice", "Slash twice", "X twice"},
        {FighterParams::Launcher, "L", "Launch", "Y"},
        {"Bolt", "K, BOLT meter full", "Kick, BOLT meter full", "B, BOLT meter full"},
        {"Low kick", "hold Down + K", "stick down + Kick", "down + B"},
        {"Guard", "hold Left + E", "hold Defend", "hold LB or RB"},
    };
    for (const MoveRow& want : expected) {
        const MoveRow got = Row(rows, want.move);
        EXPECT_EQ(got.keyboard, want.keyboard) << want.move;
        EXPECT_EQ(got.onScreen, want.onScreen) << want.move;
        EXPECT_EQ(got.gamepad, want.gamepad) << want.move;
    }
}

TEST(MoveList, AControlAddedToOrTakenFromTheMapShowsInTheList) {
    struct Case {
        const char* what;
        // Edits the case's own copy of the map, so no change leaks into the next case.
        std::function<void(gh::ControlMap&)> change;
        const char* move;
        const char* gamepad;
    };
    const Case cases[] = {
        {"a second launcher button",
         [](gh::ControlMap& m) {
             // Appended behind the existing binding, and the list joins the two in that order: "Y
             // or D-pad up".
             m.padButtons.push_back({gh::GamepadControl::DpadUp, Controls::Launcher});
         },
         FighterParams::Launcher, "Y or D-pad up"},
        {"jump moved to B",
         [](gh::ControlMap& m) {
             // Replaces the whole list of pad buttons that act as keys. Jump is found through its
             // key, so its pad text follows the button that now stands for that key.
             m.padKeys = {{gh::GamepadControl::East, gh::KeyCode::Letter(ControlKeys::Jump)}};
         },
         FighterParams::Jump, "B"},
        {"no guard buttons",
         [](gh::ControlMap& m) {
             // With no button left for the guard its row stays in the list and shows "-", as does
             // a move whose stick axis is renamed.
             std::erase_if(m.padButtons, [](const auto& b) { return b.second == Controls::Defend; });
         },
         "Guard", "-"},
        {"the stick drives other axes", [](gh::ControlMap& m) { m.horizontalAxis = "Steer"; }, "Back off",
         "-"},
    };
    for (const Case& c : cases) {
        gh::ControlMap map = GameControls();
        c.change(map);
        EXPECT_EQ(Row(MoveList(map), c.move).gamepad, c.gamepad) << c.what;
    }
}

// The pause panel opens the list over the frozen fight; Escape closes it and leaves the pause up.
TEST(MoveList, OpensFromThePauseAndClosesWithEscape) {
    GameHarness game;
    game.Start(SceneNames::Battle);
    game.Frames(2);
    ASSERT_TRUE(game.Press(ObjectNames::Path({ObjectNames::instructionPannel, ObjectNames::StartOk})));
    game.Frames(10);
    // One frame with the key down and one with it up. Without the release the second call would
    // find the key still held and would not count as a new press.
    auto escape = [&] {
        game.engine().input().keyboard.Set(gh::InputSource::Script, gh::KeyCode::Escape, true);
        game.Frames(1);
        game.engine().input().keyboard.Set(gh::InputSource::Script, gh::KeyCode::Escape, false);
        game.Frames(1);
    };
    // at(0) throws on an unknown path, so a renamed panel fails the test instead of reading as
    // hidden. activeInHierarchy also takes the parents into account.
    auto shown = [&](const std::string& path) {
        return game.scene().FindByPathSuffix(path).at(0)->activeInHierarchy();
    };
    // The first Escape falls in the running fight and raises the pause panel, from which the list
    // is opened.
    escape();
    ASSERT_TRUE(shown(ObjectNames::pausePannel));
    ASSERT_TRUE(game.Press(ObjectNames::Path({ObjectNames::pausePannel, ObjectNames::OpenMoves})));
    EXPECT_TRUE(shown(ObjectNames::movesPanel));
    // The on-screen rows are numbered like the list, so row i is compared with the text of the
    // i-th Gamepad entry.
    const std::vector<MoveRow> rows = MoveList(GameControls());
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(game.scene()
                      .FindByPathSuffix(ObjectNames::Entry("Gamepad", static_cast<int>(i)))
                      .at(0)
                      ->GetComponent<gh::Text>()
                      ->text(),
                  rows[i].gamepad);
    // One press may close only the topmost panel. If it reached the pause as well, the fight would
    // run on; hence the checks that the pause is still up and the time scale still 0.
    escape();
    EXPECT_FALSE(shown(ObjectNames::movesPanel));
    EXPECT_TRUE(shown(ObjectNames::pausePannel));
    EXPECT_FLOAT_EQ(game.engine().time().timeScale(), 0);
}

} // namespace
