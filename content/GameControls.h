// What the keyboard's movement keys and a game controller drive in this game.
#pragma once

#include <string_view>

#include "platform/shell/InputRouter.h"

/// The arrows and the left stick walk and crouch; on a controller A jumps (key W), X slashes,
/// Y launches, B kicks and either shoulder defends.
gh::ControlMap GameControls();

/// What the on-screen button of the touch control `control` says: its name, unless a shorter word
/// reads better.
std::string_view OnScreenLabel(std::string_view control);
