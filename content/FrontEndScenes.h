// The front-end scenes: "MainMenu" (logo, intro, privacy, loading canvas, menu, exit
// confirmation, rate-us dialog), "CharacterSelection" and "Loading".
#pragma once

namespace gh {
class SceneManager;
}

void RegisterMainMenuScene(gh::SceneManager& scenes);
void RegisterCharacterSelectionScene(gh::SceneManager& scenes);
/// The loading screen, which loads the scene named `nextScene` in the background.
void RegisterLoadingScene(gh::SceneManager& scenes, const char* nextScene);
