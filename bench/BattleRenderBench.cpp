// Drawing the game's screens as the player sees them, at 1280x720 in an offscreen window, beside the
// floor frame in the same run (see gh::FloorFrame: a clear, one depth-tested vertex-lit pass over the
// whole screen, the battle HUD's quads, a present), which is the first case. Every screen reports
// `x_floor`, its wall-clock time as a multiple of the floor's, and `x_floor_cpu`, its CPU time as a
// multiple of the floor's: a floor frame is drawn after each of the screen's frames and timed apart
// (`floor_ms`), so that the two are measured in the same moments of a machine that others share and
// whose speed drifts within a run; a still screen, whose frame the floor would paint over, is set
// against the floor frame's own case. The screens: the battle (the fighters, the arena, their
// shadows, the HUD and the on-screen controls) on Emberpit at several render scales, with the first
// figures of primitives (the sculpted figures' baseline) and, frame about, on the soft discs the fighters
// stood on before they cast shadows (the shadows' baseline), on each other arena, the pause panel over it,
// the menus, and the opening (the logo over the intro's shot). Only the drawing is timed; the game's own
// frame is BattleFrameBench. Each frame ends with a one-pixel read-back so that the time includes the GPU's
// work. The engine does not run between frames, so each frame is drawn anew as if something had changed;
// the menus and the pause panel are also timed still (`…Still`), as a player reading them sees them once
// the camera has settled: the frame already on show is neither drawn nor presented again. Wall-clock
// times, and cpu_ms: the CPU time the frame took on all of the process's threads (see ProcessCpuMs). Each
// screen's frame stats: draws, triangles and program switches a frame, frags_px, the fragments the world's
// opaque meshes shade per pixel (counted by drawing them once more, each fragment adding one to its
// pixel), and raster_px, the fragments they rasterise per pixel, hidden ones too (the depth test
// rejects those, but a software GPU pays for each nearly as much as for one it shades). The goals on two
// cores: the battle frame within 2 floor frames and 8.33 ms (120 Hz), the main menu and the character
// selection within 2 floor frames, still screens next to nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <variant>
#include <vector>

#include "app/Commands.h"
#include "bench/BenchDataDir.h"
#include "common/GameNames.h"
#include "common/Stages.h"
#include "content/FighterRig.h"
#include "content/Scenes.h"
#include "frontend/LogoPresetation.h"
#include "frontend/Manager.h"
#include "frontend/vidmngr.h"
#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/render/FloorFrame.h"
#include "platform/render/GfxDevice.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Window.h"
#include "platform/shell/ScenePicture.h"
#include "platform/visuals/Visuals.h"
#include "platform/visuals/WorldList.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr float kFrame = 1.0f / 60;

void Frames(gh::Engine& engine, int n) {
    for (int i = 0; i < n; ++i)
        engine.RunFrame(kFrame);
}

// Brings a freshly started engine to the screen a benchmark draws; "" or why it could not.
using Setup = std::function<std::string(gh::Engine&)>;

std::string IntoTheBout(gh::Engine& engine) {
    engine.scenes().StartWith(SceneNames::Battle);
    Frames(engine, 1);
    if (const gh::Status pressed =
            PressButton(engine, ObjectNames::Path({ObjectNames::instructionPannel, ObjectNames::StartOk}));
        !pressed)
        return pressed.reason();
    // The fighters close in, so both are in the shot with their shadows.
    auto& touch = engine.input().touch;
    touch.SetAxis(gh::InputSource::Script, Controls::Horizontal, 1);
    Frames(engine, 150);
    touch.SetAxis(gh::InputSource::Script, Controls::Horizontal, 0);
    return {};
}

// The bout on another arena: the run of the fighter whose run opens on `stage`.
template <int stage> std::string IntoTheBoutOn(gh::Engine& engine) {
    for (int character = 0; character < kStageCount; ++character)
        if (FirstStageOf(character) == stage) Manager::CharacterIndex = character;
    return IntoTheBout(engine);
}

// The same bout with the first figures, of primitives on the bones: what the sculpted figures are
// measured against.
std::string IntoTheBoutWithPrimitiveFigures(gh::Engine& engine) {
    SetFigureKind(FigureKind::Primitives);
    std::string error = IntoTheBout(engine);
    SetFigureKind(FigureKind::Sculpted);
    return error;
}

// What the fighters stood on before they cast shadows, kept here as the shadows' measure: a soft dark
// disc on the first ground below the fighter.
class SoftDisc final : public gh::Component, public gh::WorldElement {
  public:
    void AddTo(gh::WorldList& list, const gh::Mat4& /*world*/) const override {
        list.shadows.push_back({list.GroundBelow(transform().position()).point, 1.2f, 0.45f});
    }
};

// The same bout with each fighter on a soft disc in place of its cast shadow.
std::string IntoTheBoutOnSoftDiscs(gh::Engine& engine) {
    std::string error = IntoTheBout(engine);
    engine.scene()->ForEachObject([](gh::Object& o) {
        if (auto* cast = o.GetComponent<gh::GroundShadow>()) {
            cast->SetEnabled(false);
            o.AddComponent<SoftDisc>();
        }
    });
    return error;
}

std::string Paused(gh::Engine& engine) {
    if (auto error = IntoTheBout(engine); !error.empty()) return error;
    auto& keys = engine.input().keyboard;
    keys.Set(gh::InputSource::Script, gh::KeyCode::Escape, true);
    Frames(engine, 2);
    keys.Set(gh::InputSource::Script, gh::KeyCode::Escape, false);
    Frames(engine, 2);
    return {};
}

std::string PrivacyScreen(gh::Engine& engine) {
    engine.scenes().StartWith(SceneNames::MainMenu);
    Frames(engine, 7 * 60); // past the intro
    return {};
}

std::string MainMenu(gh::Engine& engine) {
    PrivacyScreen(engine);
    if (const gh::Status pressed =
            PressButton(engine, ObjectNames::Path({ObjectNames::PrivacyPolicy, ObjectNames::AcceptPolicy}));
        !pressed)
        return pressed.reason();
    Frames(engine, 5 * 60); // the loading canvas goes
    return {};
}

// A fresh launch's first second and a half: the logo's wordmark and bar over the intro's moving shot.
std::string Opening(gh::Engine& engine) {
    LogoPresetation::firstLaunch = true;
    vidmngr::vid = false;
    engine.scenes().StartWith(SceneNames::MainMenu);
    Frames(engine, 90);
    return {};
}

std::string CharacterSelection(gh::Engine& engine) {
    engine.scenes().StartWith(SceneNames::CharacterSelection);
    Frames(engine, 30);
    return {};
}

// One window and renderer for the program, and one running engine a screen: making them is slow
// and would skew the first benchmark. Members go in reverse order: the engines, then the GPU
// objects, then the window that holds their context, then the engines' folder.
struct Gpu {
    BenchDataDir dataRoot{"gh-render-bench"};
    gh::Window window;
    gh::SceneRenderer renderer;
    gh::ScenePicture picture;
    gh::FloorFrame floor;
    gh::Framebuffer target;
    /// The floor frame's wall-clock and CPU milliseconds a frame: the medians of its timed runs so far.
    std::vector<double> floorRuns, floorCpuRuns;
    double floorMs = 0, floorCpuMs = 0;
    std::map<std::string, std::unique_ptr<gh::Engine>> screens;
    /// The battle's HUD as flat quads, which the floor frame draws; empty until FloorHud.
    std::vector<gh::Rect> hud;
    std::string failure;

    Gpu() {
        gh::WindowConfig config;
        config.width = kWidth;
        config.height = kHeight;
        config.offscreen = true;
        config.vsync = false;
        gh::Status s = window.Open(config);
        if (s) s = renderer.Init();
        if (s) s = floor.Init();
        if (s) s = target.Create(kWidth, kHeight);
        if (!s) failure = s.reason();
    }

    /// The engine showing `name`, set up on first use; null with `error` when it cannot be.
    gh::Engine* Screen(const std::string& name, const Setup& setup, std::string* error) {
        auto& engine = screens[name];
        if (!engine) {
            if (!dataRoot.made()) {
                *error = "no temporary directory";
                return nullptr;
            }
            engine = std::make_unique<gh::Engine>(gh::EngineConfig{true, 3, dataRoot.Fresh(name).string()});
            RegisterGameScenes(engine->scenes());
            Manager::CharacterIndex = 0;
            if (std::string e = setup(*engine); !e.empty()) {
                *error = name + ": " + e;
                engine.reset();
            }
        }
        return engine.get();
    }

    /// The quads of the battle's HUD, each panel and line of text of its draw list, made on first
    /// use; false with `error` when the battle cannot be set up.
    bool FloorHud(std::string* error) {
        if (!failure.empty()) {
            *error = failure;
            return false;
        }
        if (!hud.empty()) return true;
        gh::Engine* engine = Screen("battle", IntoTheBout, error);
        if (!engine) return false;
        gh::ScenePicture battle;
        battle.Build(*engine->scene(), &engine->adverts(), kWidth, kHeight, renderer.textMetrics());
        for (const gh::UIDrawEntry& entry : battle.ui.entries()) {
            if (const auto* panel = std::get_if<gh::UIPanel>(&entry)) {
                hud.push_back(panel->rect);
            } else if (const auto* image = std::get_if<gh::UIPicture>(&entry)) {
                hud.push_back(image->rect);
            } else {
                const auto& run = std::get<gh::UITextRun>(entry);
                const gh::Vec2 size = renderer.textMetrics().Measure(run.text, run.pixels, run.weight);
                hud.push_back({run.x - size.x * run.anchorX, run.y, size.x, size.y});
            }
        }
        return true;
    }
};

Gpu& Shared() {
    static Gpu gpu;
    return gpu;
}

// Whether every frame is drawn, or only the ones that differ from the last.
enum class Redraw { EachFrame, OnChange };

// CPU time of the whole process, the GL driver's threads included, in milliseconds. On a busy
// machine wall-clock time counts other programs' turns too; this counts only the frame's work.
double ProcessCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double WallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The floor frame (see FloorFrame below) with the battle's HUD quads, drawn into the bound target.
void DrawFloor(Gpu& gpu) {
    gpu.floor.Draw(kWidth, kHeight, gpu.hud);
    gpu.window.Present();
    benchmark::DoNotOptimize(gh::ReadPixels(1, 1));
}

void DrawLoop(benchmark::State& state, gh::Scene& scene, const gh::AdvertService* adverts, Redraw redraw) {
    Gpu& gpu = Shared();
    gpu.target.Bind();
    gpu.renderer.RedrawNext();
    // A floor frame follows each of the screen's, untimed by the library and timed here: the two
    // share the machine's moments, so their ratio holds while its speed drifts (others' programs,
    // the clock). A still screen keeps showing its frame, which the floor frame would paint over.
    const bool floorBeside = redraw == Redraw::EachFrame;
    double screenWall = 0, screenCpu = 0, floorWall = 0, floorCpu = 0;
    for (auto _ : state) {
        const double wall = WallMs(), cpu = ProcessCpuMs();
        if (redraw == Redraw::EachFrame) gpu.renderer.RedrawNext();
        if (gpu.picture.Draw(gpu.renderer, scene, adverts, kWidth, kHeight)) gpu.window.Present();
        benchmark::DoNotOptimize(gh::ReadPixels(1, 1));
        screenWall += WallMs() - wall;
        screenCpu += ProcessCpuMs() - cpu;
        if (!floorBeside) continue;
        state.PauseTiming();
        const double floorStart = WallMs(), floorCpuStart = ProcessCpuMs();
        DrawFloor(gpu);
        floorWall += WallMs() - floorStart;
        floorCpu += ProcessCpuMs() - floorCpuStart;
        state.ResumeTiming();
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = screenCpu / frames;
    if (floorBeside) {
        state.counters["floor_ms"] = floorWall / frames;
        state.counters["x_floor"] = screenWall / floorWall;
        state.counters["x_floor_cpu"] = screenCpu / floorCpu;
    } else if (gpu.floorMs > 0) {
        // Too quick to pair: against the floor frame's own case.
        state.counters["x_floor"] = screenWall / frames / gpu.floorMs;
        state.counters["x_floor_cpu"] = screenCpu / frames / gpu.floorCpuMs;
    }
    const auto& stats = gpu.renderer.lastFrame();
    state.counters["draws"] = static_cast<double>(stats.gpu.draws);
    state.counters["triangles"] = static_cast<double>(stats.gpu.triangles);
    state.counters["programs"] = static_cast<double>(stats.gpu.programSwitches);
    if (auto shaded = gpu.renderer.FragmentsPerPixel(gpu.picture.world, kWidth, kHeight))
        state.counters["frags_px"] = *shaded;
    if (auto rasterised =
            gpu.renderer.FragmentsPerPixel(gpu.picture.world, kWidth, kHeight, gh::FragmentCount::Rasterised))
        state.counters["raster_px"] = *rasterised;
    state.counters["world_px"] = static_cast<double>(stats.worldWidth * stats.worldHeight);
    state.counters["sky_px"] = static_cast<double>(stats.skyPixels);
    state.counters["out_of_view"] = static_cast<double>(stats.meshesOutOfView);
    state.counters["ui_quads"] = static_cast<double>(stats.uiQuads);
    state.counters["ui_draws"] = static_cast<double>(stats.uiDraws);
}

// Wall-clock milliseconds, the median of five runs.
void Timed(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
}

void FloorFrame(benchmark::State& state) {
    Gpu& gpu = Shared();
    std::string error;
    if (!gpu.FloorHud(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    gpu.target.Bind();
    const double wallBefore = WallMs(), cpuBefore = ProcessCpuMs();
    for (auto _ : state)
        DrawFloor(gpu);
    const auto frames = static_cast<double>(state.iterations());
    // The library's short first runs, which find how many frames a run needs, count too little.
    if (state.iterations() >= 20) {
        auto median = [](std::vector<double>& runs, double ms) {
            runs.push_back(ms);
            std::vector<double> sorted = runs;
            std::sort(sorted.begin(), sorted.end());
            return sorted[sorted.size() / 2];
        };
        gpu.floorMs = median(gpu.floorRuns, (WallMs() - wallBefore) / frames);
        gpu.floorCpuMs = median(gpu.floorCpuRuns, (ProcessCpuMs() - cpuBefore) / frames);
    }
    state.counters["cpu_ms"] = (ProcessCpuMs() - cpuBefore) / frames;
    state.counters["hud_quads"] = static_cast<double>(gpu.hud.size());
}
BENCHMARK(FloorFrame)->Apply(Timed);

void BareFrame(benchmark::State& state) {
    Gpu& gpu = Shared();
    std::string error;
    gh::Engine* engine = gpu.FloorHud(&error) ? gpu.Screen("battle", IntoTheBout, &error) : nullptr;
    if (!engine) {
        state.SkipWithError(error.c_str());
        return;
    }
    gh::Scene empty(*engine, *engine, "Empty"); // no camera, no UI: the frame is a clear
    DrawLoop(state, empty, nullptr, Redraw::EachFrame);
}
BENCHMARK(BareFrame)->Apply(Timed);

void Screen(benchmark::State& state, const char* name, const Setup& setup, Redraw redraw) {
    Gpu& gpu = Shared();
    std::string error;
    gh::Engine* engine = gpu.FloorHud(&error) ? gpu.Screen(name, setup, &error) : nullptr;
    if (!engine) {
        state.SkipWithError(error.c_str());
        return;
    }
    gpu.renderer.SetRenderScale(static_cast<float>(state.range(0)) / 100);
    DrawLoop(state, *engine->scene(), &engine->adverts(), redraw);
    gpu.renderer.SetRenderScale(1);
}
// The battle with the fighters' cast shadows against the same battle on soft discs, a frame of each in
// turn (which goes first alternates), so that both see the same moments of the machine: `x_discs` is
// the shadows' frames' wall-clock time over the discs', `x_discs_cpu` the same in CPU time, and
// `shadow_triangles` what the shadows add to the frame's triangles over the discs.
void ShadowsAgainstDiscs(benchmark::State& state) {
    Gpu& gpu = Shared();
    std::string error = gpu.failure;
    gh::Engine* cast = error.empty() ? gpu.Screen("battle", IntoTheBout, &error) : nullptr;
    gh::Engine* discs = cast ? gpu.Screen("battle-discs", IntoTheBoutOnSoftDiscs, &error) : nullptr;
    if (!discs) {
        state.SkipWithError(error.c_str());
        return;
    }
    gpu.target.Bind();
    double wall[2] = {}, cpu[2] = {};
    std::size_t triangles[2] = {};
    bool discsFirst = false;
    for (auto _ : state) {
        for (gh::Engine* engine : discsFirst ? std::array{discs, cast} : std::array{cast, discs}) {
            const double wallStart = WallMs(), cpuStart = ProcessCpuMs();
            gpu.renderer.RedrawNext();
            if (gpu.picture.Draw(gpu.renderer, *engine->scene(), &engine->adverts(), kWidth, kHeight))
                gpu.window.Present();
            benchmark::DoNotOptimize(gh::ReadPixels(1, 1));
            const int which = engine == discs ? 1 : 0;
            wall[which] += WallMs() - wallStart;
            cpu[which] += ProcessCpuMs() - cpuStart;
            triangles[which] = gpu.renderer.lastFrame().gpu.triangles;
        }
        discsFirst = !discsFirst;
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["shadows_ms"] = wall[0] / frames;
    state.counters["discs_ms"] = wall[1] / frames;
    state.counters["x_discs"] = wall[0] / wall[1];
    state.counters["x_discs_cpu"] = cpu[0] / cpu[1];
    state.counters["shadow_triangles"] =
        static_cast<double>(triangles[0]) - static_cast<double>(triangles[1]);
}
BENCHMARK(ShadowsAgainstDiscs)->Iterations(400)->Apply(Timed);

// The argument is the render scale in percent.
BENCHMARK_CAPTURE(Screen, Battle, "battle", IntoTheBout, Redraw::EachFrame)
    ->Arg(100)
    ->Arg(75)
    ->Arg(50)
    ->Apply(Timed);
// The battle above is Emberpit's; the other arenas, each dressed in its own way, at full scale.
BENCHMARK_CAPTURE(Screen, BattleFrostpeak, "battle-frostpeak", IntoTheBoutOn<0>, Redraw::EachFrame)
    ->Arg(100)
    ->Apply(Timed);
BENCHMARK_CAPTURE(Screen, BattleMossgate, "battle-mossgate", IntoTheBoutOn<2>, Redraw::EachFrame)
    ->Arg(100)
    ->Apply(Timed);
BENCHMARK_CAPTURE(Screen, BattleDuskhall, "battle-duskhall", IntoTheBoutOn<3>, Redraw::EachFrame)
    ->Arg(100)
    ->Apply(Timed);
BENCHMARK_CAPTURE(Screen, BattlePrimitiveFigures, "battle-primitives", IntoTheBoutWithPrimitiveFigures,
                  Redraw::EachFrame)
    ->Arg(100)
    ->Apply(Timed);
BENCHMARK_CAPTURE(Screen, PausePanel, "paused", Paused, Redraw::EachFrame)->Arg(100)->Apply(Timed);
BENCHMARK_CAPTURE(Screen, PrivacyScreen, "privacy", PrivacyScreen, Redraw::EachFrame)->Arg(100)->Apply(Timed);
BENCHMARK_CAPTURE(Screen, MainMenu, "menu", MainMenu, Redraw::EachFrame)->Arg(100)->Apply(Timed);
BENCHMARK_CAPTURE(Screen, CharacterSelection, "selection", CharacterSelection, Redraw::EachFrame)
    ->Arg(100)
    ->Apply(Timed);
BENCHMARK_CAPTURE(Screen, Opening, "opening", Opening, Redraw::EachFrame)->Arg(100)->Apply(Timed);
BENCHMARK_CAPTURE(Screen, PausePanelStill, "paused", Paused, Redraw::OnChange)->Arg(100)->Apply(Timed);
BENCHMARK_CAPTURE(Screen, PrivacyScreenStill, "privacy", PrivacyScreen, Redraw::OnChange)
    ->Arg(100)
    ->Apply(Timed);
BENCHMARK_CAPTURE(Screen, MainMenuStill, "menu", MainMenu, Redraw::OnChange)->Arg(100)->Apply(Timed);
BENCHMARK_CAPTURE(Screen, CharacterSelectionStill, "selection", CharacterSelection, Redraw::OnChange)
    ->Arg(100)
    ->Apply(Timed);

} // namespace

BENCHMARK_MAIN();
