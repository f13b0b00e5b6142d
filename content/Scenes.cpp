/*
 * Gathers the scenes' own registration functions into one call on the same scene manager.
 */
#include "content/Scenes.h"

#include "common/GameNames.h"
#include "content/BattleScene.h"
#include "content/FrontEndScenes.h"
#include "content/PracticeYardScene.h"
#include "content/RigScene.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

void RegisterGameScenes(gh::SceneManager& scenes) {
    RegisterMainMenuScene(scenes);
    RegisterCharacterSelectionScene(scenes);
    // The loading scene is also given the battle's name, so that name must stay registered.
    RegisterLoadingScene(scenes, SceneNames::Battle);
    RegisterBattleScene(scenes);
    RegisterPracticeYardScene(scenes);
    RegisterRigScene(scenes);
}
