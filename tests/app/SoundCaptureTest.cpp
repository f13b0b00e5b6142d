// What a player hears: the game played in a window (SDL's offscreen video) with its sound written
// to a file by SDL's disk driver, one run per screen, side by side. No screen stands silent.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/GameNames.h"
#include "tests/support/TestFiles.h"

namespace {

constexpr int kRate = 44100;

/// Root mean square of each quarter second of a capture of signed 16-bit stereo, 0..1.
std::vector<double> QuarterSecondLevels(const std::string& bytes) {
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    const std::size_t window = kRate / 4 * 2;
    std::vector<double> levels;
    for (std::size_t start = 0; start + window <= samples.size(); start += window) {
        double sum = 0;
        for (std::size_t i = start; i < start + window; ++i)
            sum += double(samples[i]) * double(samples[i]);
        levels.push_back(std::sqrt(sum / double(window)) / 32768);
    }
    return levels;
}

TEST(SoundCapture, NoScreenIsSilent) {
    struct Case {
        const char* screen;
        std::string args;
    };
    // The first visit's logo, intro and privacy screen; the selection; the loading screen and the
    // battle behind its instruction panel.
    const std::vector<Case> cases = {
        {"start-up", "--max-frames 500"},
        {"selection", "--scene " + std::string(SceneNames::CharacterSelection) + " --max-frames 150"},
        {"loading, then the battle's first panel",
         "--scene " + std::string(SceneNames::Loading) + " --max-frames 300"}};
    const auto dir = std::filesystem::temp_directory_path() / ("gh_sound_" + std::to_string(::getpid()));
    std::string cmd;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto run = dir / std::to_string(i);
        std::filesystem::create_directories(run);
        cmd.append("(SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=");
        cmd.append((run / "sound.raw").string()).append(" ").append(GH_GAME_BINARY).append(" --data-dir ");
        cmd.append((run / "data").string()).append(" ").append(cases[i].args).append(" >/dev/null 2>");
        cmd.append((run / "err.txt").string()).append(") & ");
    }
    cmd += "wait";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto run = dir / std::to_string(i);
        const std::vector<double> levels = QuarterSecondLevels(ReadAll(run / "sound.raw"));
        ASSERT_GE(levels.size(), 4u) << cases[i].screen << ": " << ReadAll(run / "err.txt");
        // From the first quarter second on (the device starts before the first scene is up).
        for (std::size_t q = 1; q < levels.size(); ++q)
            EXPECT_GT(levels[q], 0.005) << cases[i].screen << ", silent at " << double(q) / 4 << " s";
    }
    std::filesystem::remove_all(dir);
}

} // namespace
