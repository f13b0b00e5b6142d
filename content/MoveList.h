// The fighters' moves with the input of each on every device, as the move list shows them: the
// keyboard keys are the ones the fighter's input reads (ControlKeys), the on-screen buttons the
// touch controls' own, and the gamepad's whatever the control map in use binds to them.
#pragma once

#include <string>
#include <vector>

#include "platform/shell/InputRouter.h"

struct MoveRow {
    std::string move;
    std::string keyboard;
    std::string onScreen;
    std::string gamepad; // "-" when the map binds nothing to it
};

/// Every move, in the order a newcomer learns them, with the gamepad read from `controls`.
std::vector<MoveRow> MoveList(const gh::ControlMap& controls);
