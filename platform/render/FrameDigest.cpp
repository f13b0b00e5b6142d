/*
 * Folds values into one running hash, low byte first; the Add overloads all end in Mix, and the
 * order of calls counts.
 */
#include "platform/render/FrameDigest.h"

#include <bit>

namespace gh {

void FrameDigest::Mix(std::uint64_t bits, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        hash_ ^= (bits >> (i * 8)) & 0xff;
        hash_ *= 0x100000001b3ull;
    }
}

void FrameDigest::Add(std::uint64_t value) {
    Mix(value, 8);
}

void FrameDigest::Add(float value) {
    Mix(std::bit_cast<std::uint32_t>(value), 4);
}

void FrameDigest::Add(const void* identity) {
    Add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(identity)));
}

// The count is not folded in: {1, 2} then {3} hashes like {1} then {2, 3}.
void FrameDigest::Add(std::span<const float> values) {
    for (float v : values)
        Add(v);
}

void FrameDigest::Add(const Vec3& v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
}

void FrameDigest::Add(const Quat& q) {
    Add(q.w);
    Add(q.x);
    Add(q.y);
    Add(q.z);
}

void FrameDigest::Add(const Color& c) {
    Add(c.r);
    Add(c.g);
    Add(c.b);
    Add(c.a);
}

} // namespace gh
