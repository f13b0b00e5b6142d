#include "platform/audio/ClipAnalysis.h"

#include <algorithm>
#include <cmath>

namespace gh {

std::vector<double> WindowLevels(std::span<const float> samples, int sampleRate, double seconds) {
    const auto window = static_cast<std::size_t>(std::max(1.0, seconds * sampleRate));
    std::vector<double> levels;
    for (std::size_t start = 0; start + window <= samples.size(); start += window) {
        double sum = 0;
        for (std::size_t i = start; i < start + window; ++i)
            sum += double(samples[i]) * double(samples[i]);
        levels.push_back(std::sqrt(sum / double(window)));
    }
    return levels;
}

std::array<double, 12> PitchProfile(std::span<const float> samples, int sampleRate) {
    std::array<double, 12> profile{};
    // Goertzel's filter at each semitone from C3 (MIDI 48) to B5, over blocks of about a fifth of a
    // second: narrow enough to tell neighbouring semitones apart, wide enough to catch a note that is
    // a little detuned or wavers.
    const auto block = static_cast<std::size_t>(sampleRate / 5);
    for (int note = 48; note < 84; ++note) {
        const double hz = 440.0 * std::exp2((note - 69) / 12.0);
        const double coefficient = 2 * std::cos(2 * 3.141592653589793 * hz / sampleRate);
        for (std::size_t start = 0; start + block <= samples.size(); start += block) {
            double s1 = 0, s2 = 0;
            for (std::size_t i = start; i < start + block; ++i) {
                const double s0 = double(samples[i]) + coefficient * s1 - s2;
                s2 = s1;
                s1 = s0;
            }
            profile[static_cast<std::size_t>(note % 12)] += s1 * s1 + s2 * s2 - coefficient * s1 * s2;
        }
    }
    double total = 0;
    for (double p : profile)
        total += p;
    if (total > 0)
        for (double& p : profile)
            p /= total;
    return profile;
}

double ProfileLikeness(const std::array<double, 12>& a, const std::array<double, 12>& b) {
    double dot = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < 12; ++i) {
        dot += a[i] * b[i];
        aa += a[i] * a[i];
        bb += b[i] * b[i];
    }
    return aa > 0 && bb > 0 ? dot / std::sqrt(aa * bb) : 0;
}

} // namespace gh
