/*
 * Registers the scenes and loads the player's settings on an engine, then fails if the scene asked
 * for is not among those registered.
 */
#include "app/GameStart.h"

#include "adverts/GameManager.h"
#include "app/InputText.h"
#include "content/Scenes.h"
#include "frontend/PlayerSettings.h"

gh::Status PrepareGame(gh::Engine& engine, const Options& options) {
    GameManager::developerKeys = options.devKeys;
    RegisterGameScenes(engine.scenes());
    PlayerSettings::Load(engine);
    if (!engine.scenes().Has(options.scene))
        return gh::Status::Fail("no scene named " + QuoteInput(options.scene));
    return gh::Status::Ok();
}
