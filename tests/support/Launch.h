// The game's executable run in-process, headless, as a test's command line.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/shell/AppMain.h"

/// ARGS as a C argument vector, ended by a null pointer as main's is; ARGS must outlive it.
inline std::vector<char*> ArgumentVector(std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

/// Runs the command line ARGS (the game's name first) in this process; its exit code.
inline int Launch(std::vector<std::string> args) {
    std::vector<char*> argv = ArgumentVector(args);
    return gh::AppMain(static_cast<int>(args.size()), argv.data());
}

/// Runs `grimhollow --headless ARGS...` in this process; its exit code.
inline int LaunchHeadless(std::vector<std::string> args) {
    args.insert(args.begin(), {"grimhollow", "--headless"});
    return Launch(std::move(args));
}
