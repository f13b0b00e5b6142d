// FrameDigest: a 64-bit fingerprint of what a frame draws (FNV-1a over the numbers it is drawn
// from), to tell a frame that would come out as the last one did from one that would not.
//
//   Add   - folds in a number, a pointer's identity, or a run of floats
//   value - the fingerprint so far
//
// Floats are folded in by their bits: 0 and -0 differ, which at worst draws a frame that was
// not needed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/core/Mat4.h"
#include "platform/core/Math.h"

namespace gh {

class FrameDigest {
  public:
    void Add(std::uint64_t value);
    void Add(int value) { Add(static_cast<std::uint64_t>(static_cast<std::int64_t>(value))); }
    void Add(bool value) { Add(static_cast<std::uint64_t>(value ? 1 : 0)); }
    void Add(float value);
    void Add(const void* identity);
    void Add(std::span<const float> values);
    void Add(const Vec3& v);
    void Add(const Quat& q);
    void Add(const Color& c);
    void Add(const Mat4& m) { Add(std::span<const float>{m.m}); }

    std::uint64_t value() const { return hash_; }

  private:
    void Mix(std::uint64_t bits, int bytes);
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

} // namespace gh
