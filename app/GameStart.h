// The game made ready on an engine as a run's options say: the developer keys, the scenes and the
// player's settings; the first scene named by the options is checked, for the caller to start. A run
// and a replay watched in the running game are made ready alike, so that the replay plays as the run
// it was recorded in.
#pragma once

#include "app/Options.h"
#include "platform/core/Status.h"
#include "platform/engine/Engine.h"

gh::Status PrepareGame(gh::Engine& engine, const Options& options);
