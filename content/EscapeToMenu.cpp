#include "content/EscapeToMenu.h"

#include "platform/engine/Engine.h"
#include "platform/core/Input.h"

void EscapeToMenu::OnUpdate() {
    if (input().keyboard.Held(gh::KeyCode::Escape)) engine().scenes().LoadNow("MainMenu");
}
