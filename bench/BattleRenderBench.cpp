// Drawing the battle as the player sees it, at 1280x720 in an offscreen window, beside a bare
// frame (a clear and a present) in the same run: the fighters, the arena, their shadows, the HUD
// and the on-screen controls, drawn by the scene renderer. Only the drawing is timed; the game's
// own frame is BattleFrameBench. Each frame ends with a one-pixel read-back so that the time
// includes the GPU's work. Wall-clock times; the goal is a battle frame under 8 ms median on
// llvmpipe.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Commands.h"
#include "content/Scenes.h"
#include "frontend/Manager.h"
#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/render/GfxDevice.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Window.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// One window, renderer and running battle for the program: making them is slow and would skew
// the first benchmark. Members go in reverse order: the engine, then the GPU objects, then the
// window that holds their context.
struct Battle {
    std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "gh_render_bench";
    gh::Window window;
    gh::SceneRenderer renderer;
    gh::Framebuffer target;
    std::unique_ptr<gh::Engine> engine;

    ~Battle() {
        engine.reset();
        std::filesystem::remove_all(dataDir);
    }

    std::string Start() {
        gh::WindowConfig config;
        config.width = kWidth;
        config.height = kHeight;
        config.offscreen = true;
        config.vsync = false;
        gh::Status s = window.Open(config);
        if (s) s = renderer.Init();
        if (s) s = target.Create(kWidth, kHeight);
        if (!s) return s.reason();
        std::filesystem::create_directories(dataDir);
        engine = std::make_unique<gh::Engine>(gh::EngineConfig{true, 3, dataDir.string()});
        RegisterGameScenes(engine->scenes());
        Manager::CharacterIndex = 0;
        engine->scenes().StartWith("Battle");
        engine->RunFrame(1.0f / 60);
        std::string error;
        if (!PressButton(*engine, "instructionPannel/StartOk", error)) return error;
        // Into the bout: the fighters close in, so both are in the shot with their shadows.
        auto& touch = engine->input().touch;
        touch.SetAxis(gh::InputSource::Script, "Horizontal", 1);
        for (int i = 0; i < 150; ++i)
            engine->RunFrame(1.0f / 60);
        touch.SetAxis(gh::InputSource::Script, "Horizontal", 0);
        return {};
    }
};

Battle* Shared(std::string* error) {
    static std::unique_ptr<Battle> battle;
    static std::string failure;
    if (!battle && failure.empty()) {
        battle = std::make_unique<Battle>();
        failure = battle->Start();
    }
    *error = failure;
    return failure.empty() ? battle.get() : nullptr;
}

void Finish(Battle& b) {
    b.window.Present();
    benchmark::DoNotOptimize(gh::ReadPixels(1, 1));
}

void BareFrame(benchmark::State& state) {
    std::string error;
    Battle* b = Shared(&error);
    if (!b) {
        state.SkipWithError(error.c_str());
        return;
    }
    gh::Scene empty(*b->engine, *b->engine, "Empty"); // no camera, no UI: the frame is a clear
    b->target.Bind();
    for (auto _ : state) {
        b->renderer.Draw(empty, nullptr, kWidth, kHeight);
        Finish(*b);
    }
}
BENCHMARK(BareFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

void BattleFrame(benchmark::State& state) {
    std::string error;
    Battle* b = Shared(&error);
    if (!b) {
        state.SkipWithError(error.c_str());
        return;
    }
    b->target.Bind();
    for (auto _ : state) {
        b->renderer.Draw(*b->engine->scene(), &b->engine->adverts(), kWidth, kHeight);
        Finish(*b);
    }
    state.counters["meshes"] = static_cast<double>(b->renderer.meshesMade());
    state.counters["labels"] = static_cast<double>(b->renderer.ui().cachedTextCount());
}
BENCHMARK(BattleFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
