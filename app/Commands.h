// Runner commands that reach into the game's screens and services.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Status.h"

namespace gh {
class Engine;
}

/// True when `path` ends with `suffix` at a '/' boundary: how `press PATH` and `until ... path=X` read paths.
bool PathNames(std::string_view path, std::string_view suffix);

/// Presses the one active, interactable button whose path ends with `path`. Fails with a reason
/// when there is none or more than one, or while the game is held.
gh::Status PressButton(gh::Engine& engine, const std::string& path);

/// The script's `ads ROLE STATE` (STATE: ready, empty, fail, or "result Finished|Skipped|Failed").
void ApplyAdvertCommand(gh::Engine& engine, const std::string& role, const std::string& state);
