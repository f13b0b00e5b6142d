/*
 * Tries out the advert settings by two routes. The first applies advert commands straight to an
 * engine and listens to its trace, where an adclose event carries the video's result. The second
 * starts the game executable with an --ads flag and judges it by its exit code and the text it
 * printed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "app/Commands.h"
#include "platform/engine/Engine.h"

namespace {

TEST(AdvertCommands, ScriptSetsTheVideoOutcomeAndANetworksFill) {
    std::vector<std::string> closes;
    gh::Engine engine;
    engine.trace().AddListener([&](const gh::TraceEvent& e) {
        if (e.kind == "adclose") closes.push_back(e.FieldText("result"));
    });
    gh::AdvertService& ads = engine.adverts();
    ApplyAdvertCommand(engine, "VideoNetwork", "result Skipped");
    ApplyAdvertCommand(engine, "KeyedNetwork", "empty");
    // Loads take one frame here, so the single RunFrame before the check is enough to settle them:
    // no interstitial then means no fill, not a load still under way.
    ads.SetLoadFrames(gh::AdRole::Video, 1);
    ads.SetLoadFrames(gh::AdRole::Keyed, 1);
    ads.videoNetwork().initialise("1234567", false);
    ads.keyedNetwork().setSdkKey("key");
    ads.keyedNetwork().initialise();
    ads.keyedNetwork().preloadInterstitial(std::nullopt);
    engine.RunFrame(1.0f / 60);
    EXPECT_FALSE(ads.keyedNetwork().hasPreloadedInterstitial(std::nullopt));
    ads.videoNetwork().show(std::nullopt, std::nullopt);
    engine.RunFrame(1.0f / 60);
    EXPECT_EQ(closes, (std::vector<std::string>{"Skipped"}));
}

TEST(AdvertCommands, ABadAdsFlagStopsTheRunWithItsReason) {
    const auto out =
        std::filesystem::temp_directory_path() / ("gh_ads_flag_" + std::to_string(::getpid()) + ".txt");
    auto run = [&](const std::string& setting) {
        const std::string cmd = std::string(GH_GAME_BINARY) + " --headless --max-frames 2 --data-dir " +
                                out.string() + ".data --ads " + setting + " >" + out.string() + " 2>&1";
        // std::system gives a wait status, not an exit code. A child that did not exit normally
        // yields -1, which matches neither expected code.
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run("none-ready,KeyedNetwork=ready/5,VideoNetwork=Failed"), 0);
    EXPECT_EQ(run("KeyedNetwork=soon"), 2);
    // Each run's redirection truncates the file, so it holds the second run's text alone.
    std::ifstream in(out);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(text.find("--ads: unknown advert state \"soon\" for KeyedNetwork"), std::string::npos) << text;
    std::filesystem::remove(out);
    std::filesystem::remove_all(out.string() + ".data");
}

} // namespace
