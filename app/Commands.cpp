#include "app/Commands.h"

#include <utility>

#include "app/InputText.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UI.h"

bool PathNames(std::string_view path, std::string_view suffix) {
    if (!path.ends_with(suffix)) return false;
    return path.size() == suffix.size() || path[path.size() - suffix.size() - 1] == '/';
}

gh::Status PressButton(gh::Engine& engine, const std::string& path) {
    if (engine.held()) {
        // The player cannot reach a button under an advert, nor one of a game in the background.
        return gh::Status::Fail(
            "no button can be pressed while the game is held (an advert covers the screen)");
    }
    std::vector<gh::Button*> found;
    if (gh::Scene* scene = engine.scene()) found = gh::FindPressableButtons(*scene, path);
    if (found.size() == 1) {
        found.front()->Press();
        return gh::Status::Ok();
    }
    if (found.empty()) return gh::Status::Fail("no active, interactable button matches " + QuoteInput(path));
    // Appends rather than operator+ chains: g++ 12 gives a false -Wrestrict on those at -O3.
    std::string error = std::to_string(found.size());
    error.append(" buttons match ").append(QuoteInput(path)).append(":");
    for (gh::Button* button : found)
        error.append(" ").append(button->object().Path());
    return gh::Status::Fail(std::move(error));
}

void ApplyAdvertCommand(gh::Engine& engine, const std::string& role, const std::string& state) {
    // The script parser has checked the words; "result X" sets how the next videos end.
    const std::string_view prefix = "result ";
    const std::string value = state.starts_with(prefix) ? state.substr(prefix.size()) : state;
    if (gh::Status applied = engine.adverts().Configure(role, value); !applied)
        gh::Log("ads: " + applied.reason());
}
