// The whole battle frame while a bout runs: every behaviour, the AI, animation, physics and the
// HUD, without rendering.
#include <benchmark/benchmark.h>

#include "app/Commands.h"
#include "battle/BattleControler.h"
#include "bench/BenchDataDir.h"
#include "combat/Fighter.h"
#include "common/GameNames.h"
#include "content/Scenes.h"
#include "frontend/Manager.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"

namespace {

void BattleFrame(benchmark::State& state) {
    const BenchDataDir dataDir("gh-battle-bench");
    if (!dataDir.made()) return state.SkipWithError("no temporary directory");
    {
        gh::Engine engine({true, 3, dataDir.path().string()});
        RegisterGameScenes(engine.scenes());
        Manager::CharacterIndex = 0;
        engine.scenes().StartWith(SceneNames::Battle);
        engine.RunFrame(1.0f / 60);
        if (const gh::Status pressed = PressButton(
                engine, ObjectNames::Path({ObjectNames::instructionPannel, ObjectNames::StartOk}));
            !pressed) {
            state.SkipWithError(pressed.reason().c_str());
            return;
        }
        auto* bc = engine.scene()->FindObjectOfType<BattleControler>();
        auto& touch = engine.input().touch;
        int frame = 0;
        for (auto _ : state) {
            // Keep the bout going: the player walks in and slashes, nobody falls, the clock never ends.
            bc->Player1->health = bc->Player2->health = 100;
            bc->RoundTime = 100;
            touch.SetAxis(gh::InputSource::Script, Controls::Horizontal, frame % 120 < 60 ? 1.0f : 0.0f);
            touch.SetButton(gh::InputSource::Script, Controls::Slash, frame % 30 == 0);
            engine.RunFrame(1.0f / 60);
            ++frame;
        }
    }
}
BENCHMARK(BattleFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
