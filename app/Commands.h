// Runner commands that reach into the game's screens and services.
#pragma once

#include <string>

namespace gh {
class Engine;
}

/// Presses the one active, interactable button whose path ends with `path`. False with a reason
/// when there is none or more than one.
bool PressButton(gh::Engine& engine, const std::string& path, std::string& error);

/// The script's `ads ROLE STATE` (STATE: ready, empty, fail, or "result Finished|Skipped|Failed").
void ApplyAdvertCommand(gh::Engine& engine, const std::string& role, const std::string& state);
