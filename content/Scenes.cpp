#include "content/Scenes.h"

#include "platform/Scene.h"
#include "platform/SceneManager.h"

void RegisterGameScenes(gh::SceneManager& scenes) {
    scenes.Register("MainMenu", [](gh::Scene&) {});
}
