// Stored settings: the cost of one write (its own transaction) and of one read.
#include <benchmark/benchmark.h>

#include <optional>

#include "bench/BenchDataDir.h"
#include "platform/services/SettingsStore.h"

namespace {

/// A store in a fresh temporary directory (none when it cannot be made), closed before the directory
/// goes.
struct TempStore {
    BenchDataDir dir{"gh-settings-bench"};
    std::optional<gh::SettingsStore> store;

    TempStore() {
        if (dir.made()) store.emplace(dir.path().string());
    }
};

void WriteInt(benchmark::State& state) {
    TempStore temp;
    if (!temp.store) return state.SkipWithError("no temporary directory");
    int value = 0;
    for (auto _ : state)
        temp.store->WriteInt("Tutorial", value++ & 1);
}
BENCHMARK(WriteInt)->Unit(benchmark::kMicrosecond);

void ReadInt(benchmark::State& state) {
    TempStore temp;
    if (!temp.store) return state.SkipWithError("no temporary directory");
    temp.store->WriteInt("Tutorial", 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(temp.store->ReadInt("Tutorial"));
}
BENCHMARK(ReadInt)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
