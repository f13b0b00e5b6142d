#include "content/EscapeToMenu.h"

#include "platform/Engine.h"
#include "platform/Input.h"

void EscapeToMenu::OnUpdate() {
    if (input().keyboard.Held(gh::KeyCode::Escape)) engine().scenes().LoadNow("MainMenu");
}
