// Without a display and without --headless: a run that something ends goes headless and says so;
// any other would wait for a player who cannot see it, so it stops with the reason (exit 2).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

TEST(NoDisplay, ARunThatEndsGoesHeadlessAndAnyOtherStopsWithTheReason) {
    const fs::path dir = fs::temp_directory_path() / ("gh_nodisplay_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const struct {
        const char* flags;
        int code;
        const char* said;
    } cases[] = {
        {"--max-frames 5", 0,
         "grimhollow: no window (no display: neither DISPLAY nor WAYLAND_DISPLAY is set); "
         "running headless\n"},
        {"--autoplay --max-frames 5", 0, "running headless\n"},
        {"", 2, "a run without one needs --headless and --script, --autoplay or --max-frames\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        // No display server, and no driver chosen: what SDL would fall back to shows nothing.
        std::string command =
            "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " GH_GAME_BINARY " --data-dir ";
        command.append((dir / "data").string()).append(" ").append(c.flags);
        command.append(" >/dev/null 2>").append((dir / "err").string());
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.code);
        const std::string err = ReadAll(dir / "err");
        EXPECT_TRUE(err.ends_with(c.said)) << err;
    }
    fs::remove_all(dir);
}

} // namespace
