// What a clip sounds like, in numbers: how loud it is over time and which notes it dwells on. For
// checking made sound without ears (tests, the tune writer).
//
//   WindowLevels  - the root mean square of each whole window of `seconds`, 0..1
//   PitchProfile  - the energy in each of the twelve pitch classes (C, C#, ... B) over three octaves
//                   from C3, normalised to a sum of 1
//   ProfileLikeness - the cosine of two profiles: 1 for the same balance of notes
#pragma once

#include <array>
#include <span>
#include <vector>

namespace gh {

std::vector<double> WindowLevels(std::span<const float> samples, int sampleRate, double seconds);
std::array<double, 12> PitchProfile(std::span<const float> samples, int sampleRate);
double ProfileLikeness(const std::array<double, 12>& a, const std::array<double, 12>& b);

} // namespace gh
