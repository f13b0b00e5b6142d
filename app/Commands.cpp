#include "app/Commands.h"

#include "platform/Engine.h"

bool PressButton(gh::Engine&, const std::string& path, std::string& error) {
    error = "no button matches '" + path + "'";
    return false;
}

void ApplyAdvertCommand(gh::Engine& engine, const std::string& role, const std::string& state) {
    // The script parser has checked the words; "result X" sets how the next videos end.
    const std::string_view prefix = "result ";
    const std::string value = state.starts_with(prefix) ? state.substr(prefix.size()) : state;
    if (std::string error = engine.adverts().Configure(role, value); !error.empty()) gh::Log("ads: " + error);
}
