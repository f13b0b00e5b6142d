// "RigYard": a small yard for the alternative character rig, moved by a character mover and its
// own animation vocabulary; a developer's scene, started with --scene. Escape returns to the main
// menu.
#pragma once

#include "platform/core/SceneManager.h"

void RegisterRigScene(gh::SceneManager& scenes);
