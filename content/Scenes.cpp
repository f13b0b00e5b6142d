#include "content/Scenes.h"

#include "content/BattleScene.h"
#include "content/RigScene.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"

void RegisterGameScenes(gh::SceneManager& scenes) {
    scenes.Register("MainMenu", [](gh::Scene&) {});
    RegisterBattleScene(scenes);
    RegisterRigScene(scenes);
}
