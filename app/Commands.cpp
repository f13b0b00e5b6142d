#include "app/Commands.h"

#include "platform/Engine.h"

bool PressButton(gh::Engine&, const std::string& path, std::string& error) {
    error = "no button matches '" + path + "'";
    return false;
}

void ApplyAdvertCommand(gh::Engine&, const std::string&, const std::string&) {}
