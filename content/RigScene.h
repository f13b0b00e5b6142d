// "CrazylevelScene": a small practice yard for the alternative character rig, moved by a
// character mover and its own animation vocabulary. Escape returns to the main menu.
#pragma once

#include "platform/core/SceneManager.h"

void RegisterRigScene(gh::SceneManager& scenes);
