// The UI's per-frame and per-event costs on a screen busier than any of the game's: three
// canvases of eight panels with six labelled buttons each (about 370 objects).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UI.h"

namespace {

// Members are built in declaration order: the scene needs the engine and ui is taken from the
// scene, so reordering them would use objects before they exist.
struct BusyScreen {
    gh::Engine engine;
    gh::Scene scene{engine, engine, "Bench"};
    gh::UISystem& ui = scene.System<gh::UISystem>();

    BusyScreen() {
        ui.SetScreenSize(2400, 1080);
        // Gives 3 * 8 * 6 = 144 buttons, each with a label child. Panel and button names repeat
        // under each canvas, so a path such as panel3/button2 occurs three times.
        for (int c = 0; c < 3; ++c) {
            gh::Object& canvas = scene.CreateObject("canvas" + std::to_string(c));
            canvas.AddComponent<gh::Canvas>(c);
            for (int p = 0; p < 8; ++p) {
                gh::Object& panel = canvas.AddChild("panel" + std::to_string(p));
                panel.AddComponent<gh::UIRect>(
                    gh::UILayout::Stretch(40.0f * static_cast<float>(p), 20, 40, 20));
                panel.AddComponent<gh::Image>();
                for (int b = 0; b < 6; ++b) {
                    gh::Object& button = panel.AddChild("button" + std::to_string(b));
                    // The offset runs 20, 100 and so on up to 420 for b = 0 to 5.
                    button.AddComponent<gh::UIRect>(
                        gh::UILayout::Anchored({0, 0}, {20, 20 + 80.0f * static_cast<float>(b)}, {200, 60}));
                    button.AddComponent<gh::Image>();
                    button.AddComponent<gh::Button>().AddListener([] {});
                    button.AddChild("label").AddComponent<gh::Text>("Button");
                }
            }
        }
    }
};

void CollectDrawItems(benchmark::State& state) {
    BusyScreen screen;
    // Done before the timed loop, so that placing the pointer is not measured.
    screen.ui.PointerMove(gh::kMousePointer, 500, 300);
    // Kept outside the loop so that each pass hands over the same vector and its size can still be
    // read afterwards.
    std::vector<gh::UIDrawItem> items;
    for (auto _ : state) {
        screen.ui.CollectDrawItems(items);
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["items"] = static_cast<double>(items.size());
}
BENCHMARK(CollectDrawItems);

void HitTest(benchmark::State& state) {
    BusyScreen screen;
    // DoNotOptimize keeps the compiler from dropping a call whose result is otherwise unused.
    for (auto _ : state)
        benchmark::DoNotOptimize(screen.ui.HitTest(500, 300));
}
BENCHMARK(HitTest);

void FindPressableButtons(benchmark::State& state) {
    BusyScreen screen;
    for (auto _ : state)
        benchmark::DoNotOptimize(gh::FindPressableButtons(screen.scene, "panel3/button2"));
}
BENCHMARK(FindPressableButtons);

} // namespace

BENCHMARK_MAIN();
