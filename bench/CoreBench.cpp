// Frame cost of the engine core: many behaviours with trivial per-frame work, and many waiting routines.
#include <benchmark/benchmark.h>

#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"

namespace {

// Fills a scene with objects carrying one behaviour type, chosen as a template argument, and times
// whole engine frames over it. One type does a small addition per update; the other starts an
// endless coroutine that mostly waits.
struct Spinner : gh::Behaviour {
    float angle = 0;
    void OnUpdate() override { angle += time().deltaTime(); }
};

struct Waiter : gh::Behaviour {
    gh::Routine Loop() {
        // At 1/60 s a frame, a half-second wait spans about 30 frames, so most timed frames find
        // the routines still waiting.
        for (;;)
            co_await gh::WaitSeconds{0.5f};
    }
    void OnStart() override { StartRoutine(Loop()); }
};

template <class B> void FrameWith(benchmark::State& state) {
    gh::Engine engine;
    const int count = static_cast<int>(state.range(0));
    engine.scenes().Register("Bench", [count](gh::Scene& s) {
        for (int i = 0; i < count; ++i)
            s.CreateObject("o").AddComponent<B>();
    });
    engine.scenes().StartWith("Bench");
    engine.RunFrame(1.0f / 60);
    for (auto _ : state)
        engine.RunFrame(1.0f / 60);
    state.SetLabel("us per frame");
}

BENCHMARK(FrameWith<Spinner>)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameWith<Waiter>)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
