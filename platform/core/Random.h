// The one seedable random source: a run with the same seed draws the same numbers.
#pragma once

#include <cstdint>
#include <random>

namespace gh {

class Random {
  public:
    explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
    void Seed(std::uint64_t seed) { gen_.seed(seed); }
    /// A uniform real in [min, max]. Computed by hand so that every standard library gives the same value.
    float Range(float min, float max) {
        double unit = static_cast<double>(gen_() >> 11) / static_cast<double>(1ull << 53);
        return static_cast<float>(min + (max - min) * unit);
    }
    /// A uniform integer in [min, max).
    int RangeInt(int min, int max) {
        if (max <= min) return min;
        return min + static_cast<int>(gen_() % static_cast<std::uint64_t>(max - min));
    }

  private:
    std::mt19937_64 gen_;
};

} // namespace gh
