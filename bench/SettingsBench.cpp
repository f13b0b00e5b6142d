// Stored settings: the cost of one write (its own transaction) and of one read.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "platform/services/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

/// A store in a fresh temporary directory (none when it cannot be made), removed afterwards.
struct TempStore {
    fs::path dir;
    std::optional<gh::SettingsStore> store;

    TempStore() {
        std::string pattern = (fs::temp_directory_path() / "gh-settings-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        dir = pattern;
        store.emplace(dir.string());
    }
    ~TempStore() {
        store.reset();
        if (!dir.empty()) fs::remove_all(dir);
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
