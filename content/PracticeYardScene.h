// "CrazylevelScene", the practice yard (PracticeYard): the chosen fighter against a training
// dummy on the arena its run opens on, the dummy's modes and the readout of the player's blows,
// the move list and the on-screen controls. No advert stands in it.
#pragma once

#include "platform/core/SceneManager.h"

void RegisterPracticeYardScene(gh::SceneManager& scenes);
