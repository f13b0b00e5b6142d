// The battle scene "Battle": four arenas with their opponents, the player's fighter templates,
// the camera, the HUD, the banner, the on-screen controls, the panels and the advert objects.
#pragma once

#include "platform/core/SceneManager.h"

void RegisterBattleScene(gh::SceneManager& scenes);
