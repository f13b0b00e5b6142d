// The process's entry point. On Android SDL_main.h renames main to SDL_main, which SDL's activity
// calls from the game's shared library at each launch.
#include <SDL.h>
#include <SDL_main.h>

#include <vector>

#include "platform/core/Trace.h"
#include "platform/shell/AppMain.h"

int main(int argc, char* argv[]) {
#ifdef __ANDROID__
    // Android drops standard error: the log lines go to the system log, where a developer reads
    // them (adb logcat), so the game runs with them on.
    gh::SetLogWriter(
        [](std::string_view line) { SDL_Log("%.*s", static_cast<int>(line.size()), line.data()); });
    std::vector<char*> args(argv, argv + argc);
    char verbose[] = "--verbose";
    args.push_back(verbose);
    // The phone's back button reaches the game as a key instead of closing the activity.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    const int code = gh::AppMain(static_cast<int>(args.size()), args.data());
    // The activity is finished but the process may stay for the next launch: SDL starts afresh.
    SDL_Quit();
    return code;
#else
    return gh::AppMain(argc, argv);
#endif
}
