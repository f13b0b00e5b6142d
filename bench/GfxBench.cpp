// Frame cost of the renderer at 1280x720 in an offscreen window: an empty frame (clear, sky,
// present) against a busy fight-sized frame (60 lit meshes, 2 shadows, 20 particles, 30 UI
// rectangles and 10 labels). Each frame ends with a one-pixel read-back so that the time
// includes the GPU's work and not just the queueing of it. Wall-clock times; the median of
// the repetitions is the figure to compare.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/render/GfxDevice.h"
#include "platform/render/GfxRenderer2D.h"
#include "platform/render/GfxRenderer3D.h"
#include "platform/render/Window.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct Gpu {
    gh::Window window;
    gh::Renderer3D world;
    gh::Renderer2D ui;
    gh::GpuMesh meshes[4], ground;

    gh::Status Start() {
        gh::WindowConfig config;
        config.width = kWidth;
        config.height = kHeight;
        config.offscreen = true;
        gh::Status s = window.Open(config);
        if (s) s = world.Init();
        if (s) s = ui.Init();
        if (s) s = meshes[0].Upload(gh::Mesh::Box({1, 1, 1}));
        if (s) s = meshes[1].Upload(gh::Mesh::Sphere(0.5f));
        if (s) s = meshes[2].Upload(gh::Mesh::Capsule(0.3f, 1.2f));
        if (s) s = meshes[3].Upload(gh::Mesh::Cylinder(0.4f, 1));
        if (s) s = ground.Upload(gh::Mesh::Plane(60, 60));
        return s;
    }
};

// One for the program: making a context is slow and would skew the first benchmark. Bound to draw
// into the window; null, with `state` skipped, where graphics could not start.
Gpu* Shared(benchmark::State& state) {
    static std::unique_ptr<Gpu> gpu;
    static std::string failure;
    if (!gpu && failure.empty()) {
        gpu = std::make_unique<Gpu>();
        if (auto s = gpu->Start(); !s) failure = s.reason();
    }
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return nullptr;
    }
    gh::BindWindowFramebuffer();
    return gpu.get();
}

gh::RenderCamera FightCamera() {
    gh::RenderCamera camera;
    camera.position = {0, 2.5f, -9};
    camera.rotation = gh::Quat::FromEuler(10, 0, 0);
    return camera;
}

void Finish(Gpu& gpu) {
    gpu.window.Present();
    benchmark::DoNotOptimize(gh::ReadPixels(1, 1));
}

void EmptyFrame(benchmark::State& state) {
    Gpu* gpu = Shared(state);
    if (!gpu) return;
    for (auto _ : state) {
        gpu->world.Begin(kWidth, kHeight, FightCamera(), {});
        gpu->world.End();
        Finish(*gpu);
    }
}

void BusyFrame(benchmark::State& state) {
    Gpu* gpu = Shared(state);
    if (!gpu) return;
    const char* labels[] = {"Round 1", "FIGHT!",  "Player", "Enemy",      "00:59",
                            "Paused",  "Level 3", "K.O.",   "Score 1200", "Tap to start"};
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        gpu->world.Begin(kWidth, kHeight, FightCamera(), {});
        gpu->world.Draw(gpu->ground, gh::Mat4::Identity(), {});
        for (int i = 0; i < 60; ++i) {
            const int column = i % 10, row = i / 10;
            float x = static_cast<float>(column) * 1.6f - 7.2f, z = static_cast<float>(row) * 1.8f;
            gh::RenderMaterial material;
            material.baseColor = {0.3f + 0.01f * static_cast<float>(i), 0.5f, 0.7f, 1};
            auto model = gh::Mat4::Compose(
                {x, 0.6f, z}, gh::Quat::FromEuler(0, static_cast<float>(frame + i), 0), {1, 1, 1});
            gpu->world.Draw(gpu->meshes[i % 4], model, material);
        }
        gpu->world.DrawShadow({-1, 0, 0}, 0.8f);
        gpu->world.DrawShadow({1, 0, 0}, 0.8f);
        for (int i = 0; i < 20; ++i) {
            const int column = i % 5, row = i / 5;
            gpu->world.DrawParticle(
                {{static_cast<float>(column) * 0.3f, 1.2f + static_cast<float>(row) * 0.2f, 0},
                 0.3f,
                 {1, 0.6f, 0.2f, 0.8f},
                 static_cast<float>(frame * 7 + i * 30)});
        }
        gpu->world.End();

        gpu->ui.Begin(kWidth, kHeight);
        for (int i = 0; i < 30; ++i) {
            const int column = i % 10, row = i / 10;
            gh::Rect r{20.0f + static_cast<float>(column) * 120, 20.0f + static_cast<float>(row) * 60, 100,
                       40};
            if (i % 2)
                gpu->ui.FillRoundedRect(r, 10, {0.1f, 0.1f, 0.1f, 0.7f});
            else
                gpu->ui.FillHorizontal(r, 0.5f + 0.05f * static_cast<float>(i % 10), {0.9f, 0.2f, 0.2f, 1});
        }
        for (int i = 0; i < 10; ++i)
            gpu->ui.DrawText(labels[i], 40.0f + static_cast<float>(i) * 120, 300, 28, {1, 1, 1, 1});
        gpu->ui.End();
        Finish(*gpu);
    }
}

BENCHMARK(EmptyFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BusyFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
