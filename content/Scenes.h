// Registers every scene of the game with the scene manager.
#pragma once

namespace gh {
class SceneManager;
}

void RegisterGameScenes(gh::SceneManager& scenes);
