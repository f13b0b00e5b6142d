// The tune writer: every piece of the game's music as a WAV file to listen to, with its levels and
// the notes it dwells on, so that a tune can be judged by ear and by number.
//
//     grimhollow-tunes DIR
//
// writes DIR/NAME.wav (16-bit mono at 44100 Hz, two passes of the loop) for the front end's tune and
// each arena's, and prints a line for each: length, peak, overall and quietest quarter-second level,
// and its strongest pitch classes; then how alike the tunes' balances of notes are, pair by pair.
// Exit 1 when a tune clips, falls silent for a quarter second or is as alike as another one.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/Stages.h"
#include "content/GameSounds.h"
#include "platform/audio/ClipAnalysis.h"

namespace {

constexpr const char* kPitchNames[12] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};

void PutLittleEndian(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool WriteWav(const std::filesystem::path& path, const std::vector<float>& samples) {
    std::ofstream out(path, std::ios::binary);
    const auto data = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    PutLittleEndian(out, 36 + data, 4);
    out.write("WAVEfmt ", 8);
    PutLittleEndian(out, 16, 4);
    PutLittleEndian(out, 1, 2); // PCM
    PutLittleEndian(out, 1, 2); // mono
    PutLittleEndian(out, gh::SoundClip::kSampleRate, 4);
    PutLittleEndian(out, gh::SoundClip::kSampleRate * 2, 4);
    PutLittleEndian(out, 2, 2);
    PutLittleEndian(out, 16, 2);
    out.write("data", 4);
    PutLittleEndian(out, data, 4);
    for (float s : samples)
        PutLittleEndian(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(s * 32767))),
                        2);
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: grimhollow-tunes DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code made;
    std::filesystem::create_directories(dir, made);
    std::vector<gh::ClipPtr> tunes = {sounds::MenuMusic()};
    for (int stage = 0; stage < kStageCount; ++stage)
        tunes.push_back(sounds::BattleMusic(stage));

    bool faulty = false;
    std::vector<std::array<double, 12>> profiles;
    for (const gh::ClipPtr& tune : tunes) {
        std::vector<float> twice = tune->samples;
        twice.insert(twice.end(), tune->samples.begin(), tune->samples.end());
        const std::filesystem::path path = dir / (tune->name + ".wav");
        if (!WriteWav(path, twice)) {
            std::fprintf(stderr, "grimhollow-tunes: cannot write %s\n", path.c_str());
            return 1;
        }
        float peak = 0;
        for (float s : tune->samples)
            peak = std::max(peak, std::fabs(s));
        // Over the seam too: the second pass begins where the first ends.
        const std::vector<double> levels = gh::WindowLevels(twice, gh::SoundClip::kSampleRate, 0.25);
        const double quietest = levels.empty() ? 0 : *std::min_element(levels.begin(), levels.end());
        const double overall = gh::WindowLevels(tune->samples, gh::SoundClip::kSampleRate, tune->length())[0];
        profiles.push_back(gh::PitchProfile(tune->samples, gh::SoundClip::kSampleRate));
        std::vector<std::size_t> order(12);
        for (std::size_t i = 0; i < 12; ++i)
            order[i] = i;
        const auto& profile = profiles.back();
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return profile[a] > profile[b]; });
        std::printf("%-22s %5.2f s  peak %.3f  rms %.3f  quietest quarter %.3f  notes %s %s %s %s\n",
                    tune->name.c_str(), tune->length(), peak, overall, quietest, kPitchNames[order[0]],
                    kPitchNames[order[1]], kPitchNames[order[2]], kPitchNames[order[3]]);
        faulty = faulty || peak >= 1 || quietest < 0.01;
    }
    for (std::size_t a = 0; a < tunes.size(); ++a)
        for (std::size_t b = a + 1; b < tunes.size(); ++b) {
            const double alike = gh::ProfileLikeness(profiles[a], profiles[b]);
            std::printf("alike %-22s %-22s %.2f\n", tunes[a]->name.c_str(), tunes[b]->name.c_str(), alike);
            faulty = faulty || alike > 0.95;
        }
    std::printf("written to %s\n", dir.c_str());
    return faulty ? 1 : 0;
}
