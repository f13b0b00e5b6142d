// The game's executable run in-process, headless, as a test's command line.
#pragma once

#include <string>
#include <vector>

#include "platform/shell/AppMain.h"

/// Runs `grimhollow --headless ARGS...` in this process; its exit code.
inline int LaunchHeadless(std::vector<std::string> args) {
    args.insert(args.begin(), {"grimhollow", "--headless"});
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    return gh::AppMain(static_cast<int>(argv.size()), argv.data());
}
