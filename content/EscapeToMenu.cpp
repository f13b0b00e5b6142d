/*
 * Polls Escape's held state each update, so a key already down also loads the main menu.
 */
#include "content/EscapeToMenu.h"

#include "common/GameNames.h"

#include "platform/core/Input.h"
#include "platform/engine/Engine.h"

void EscapeToMenu::OnUpdate() {
    if (input().keyboard.Held(gh::KeyCode::Escape)) engine().scenes().LoadNow(SceneNames::MainMenu);
}
