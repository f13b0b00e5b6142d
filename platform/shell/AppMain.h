// The game's own entry: the executable defines AppMain, and the platform's entry point (main on
// the desktop, SDL_main on Android; platform/entry) calls it once the process is set up. On
// Android the process can outlive the game and call AppMain again for the next launch.
#pragma once

namespace gh {

/// Runs the game to its end and returns the exit code.
int AppMain(int argc, char** argv);

} // namespace gh
