// Loading the battle scene headless, and the longest frame of a whole headless run — what a
// player's device would stall on. Each is measured as the game runs headless (no sound is made
// where nobody hears it) and, as the baseline in the same run, with every clip synthesised.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "app/Autoplayer.h"
#include "bench/BenchDataDir.h"
#include "common/GameNames.h"
#include "content/Scenes.h"
#include "frontend/Manager.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"

namespace {

// A fresh process's clips; `synthesise` as a run that is heard would.
void StartClips(gh::Engine& engine, bool synthesise) {
    gh::ClipCache::Shared().Clear();
    engine.SetSynthesisesSound(synthesise);
}

void BattleLoad(benchmark::State& state) {
    const BenchDataDir root("gh-load-bench");
    if (!root.made()) return state.SkipWithError("no temporary directory");
    for (auto _ : state) {
        state.PauseTiming();
        {
            gh::Engine engine({.headless = true, .seed = 1, .dataDir = root.Fresh("run").string()});
            RegisterGameScenes(engine.scenes());
            Manager::CharacterIndex = 0;
            StartClips(engine, state.range(0) != 0);
            state.ResumeTiming();
            engine.scenes().StartWith(SceneNames::Battle);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BattleLoad)->ArgName("synthesise")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

void HeadlessRunLongestFrame(benchmark::State& state) {
    const BenchDataDir root("gh-run-bench");
    if (!root.made()) return state.SkipWithError("no temporary directory");
    double longest = 0;
    long frames = 0;
    for (auto _ : state) {
        gh::Engine engine({.headless = true, .seed = 1, .dataDir = root.Fresh("run").string()});
        RegisterGameScenes(engine.scenes());
        StartClips(engine, state.range(0) != 0);
        Autoplayer player(engine, AutoplayConfig{.seed = 1, .character = 0});
        engine.scenes().StartWith(SceneNames::MainMenu);
        while (!engine.quitRequested()) {
            player.BeforeFrame();
            const auto start = std::chrono::steady_clock::now();
            engine.RunFrame(1.0f / 60);
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            longest = std::max(longest, took.count());
            ++frames;
        }
    }
    state.counters["longest_frame_ms"] = longest;
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(HeadlessRunLongestFrame)
    ->ArgName("synthesise")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
