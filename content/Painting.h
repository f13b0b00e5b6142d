// What the game's drawings from shapes share (the icon, the wordmark): colours, colours with
// coverage, laying one over another, and a byte of a channel.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace paint {

struct Colour {
    float r, g, b;
};

/// A colour with its coverage, premultiplied: nothing at all by default.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

inline Rgba Opaque(Colour c) {
    return {c.r, c.g, c.b, 1};
}

/// `top` laid over `under`, `top` being `coverage` opaque.
inline Rgba Over(Rgba under, Colour top, float coverage = 1) {
    const float keep = 1 - coverage;
    return {top.r * coverage + under.r * keep, top.g * coverage + under.g * keep,
            top.b * coverage + under.b * keep, coverage + under.a * keep};
}

inline Colour Mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

/// A channel of 0..1 as a byte.
inline std::uint8_t Byte(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255));
}

} // namespace paint
