// The command line of `grimhollow`: flags, their values and their checks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/GameNames.h"
#include "platform/core/Status.h"

struct ScreenshotRequest {
    std::int64_t frame = 0;
    std::string path;
};

struct Options {
    bool headless = false;
    int fps = 60;
    std::uint64_t seed = 1;
    std::string dataDir;
    std::string scene = SceneNames::MainMenu;
    std::optional<int> character;
    std::string scriptPath;
    std::string tracePath;
    /// Where to write every frame's time; empty for none.
    std::string frameTimesPath;
    /// Where to write a replay of the run; empty for none.
    std::string recordPath;
    /// A replay to play instead of the player's own input; empty for none.
    std::string replayPath;
    bool autoplay = false;
    /// Seconds of the run's unscaled clock (frames at --fps; paused panels count, the time scale
    /// does not) after which an unfinished autoplay run gives up (exit 3).
    double autoplayLimit = 7200;
    /// The autoplayer fights every bout with one fixed loop of blows (a difficulty probe).
    bool autoplayLoop = false;
    std::optional<std::int64_t> maxFrames;
    std::string adsSetting;
    std::vector<ScreenshotRequest> screenshots;
    /// Developer shortcuts (the held-L stage clear); off for players.
    bool devKeys = false;
    bool verbose = false;
    bool help = false;
    bool version = false;
};

/// Parses argv; a bad flag or value fails with a one-line message.
gh::Result<Options> ParseOptions(const std::vector<std::string>& args);

/// The text of --help.
std::string UsageText();
