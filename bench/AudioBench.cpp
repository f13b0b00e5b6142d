// Sound costs: mixing one 60 Hz frame of sound with many voices, and making each kind of clip at load.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/Synth.h"

namespace {

// Takes two kinds of measurement: one mixer rendering repeatedly into the same buffer, with its
// clip and voices set up before timing starts, and one template that builds a clip from scratch on
// every pass, using the callable its registration hands over.
void MixOneFrame(benchmark::State& state) {
    gh::AudioMixer mixer;
    auto music = std::make_shared<const gh::SoundClip>(gh::synth::MusicLoop());
    // The voices loop so that none runs out during the timed passes, and they are all given the
    // same clip, whatever their number.
    for (std::int64_t i = 0; i < state.range(0); ++i)
        mixer.Play(music, {.volume = 0.5f, .loop = true});
    std::vector<std::int16_t> out(735 * gh::AudioMixer::kChannels); // 1/60 s
    for (auto _ : state) {
        mixer.Render(std::span<std::int16_t>(out));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel("voices");
}
BENCHMARK(MixOneFrame)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);

template <class Make> void Synthesise(benchmark::State& state, Make make) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        gh::SoundClip clip = make();
        // Overwritten on each pass, so the counter shows one clip's size, not a total: 2560
        // samples of four bytes would give 10 kB.
        bytes = clip.samples.size() * sizeof(float);
        benchmark::DoNotOptimize(clip.samples.data());
    }
    state.counters["clip_kB"] = static_cast<double>(bytes) / 1024;
}

using namespace gh::synth;
BENCHMARK_CAPTURE(Synthesise, swoosh, [] { return Swoosh(); })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Synthesise, impact, [] { return Impact(); })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Synthesise, click, [] { return Click(); })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Synthesise, whoosh, [] { return Whoosh(); })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Synthesise, voice, [] {
    return Voice({.phonemes = {Phoneme::Y, Phoneme::U, Phoneme::L, Phoneme::U, Phoneme::Z}});
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Synthesise, music, [] { return MusicLoop(); })->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
