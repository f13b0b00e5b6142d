#include "platform/visuals/DriftingMotes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/Clock.h"
#include "platform/visuals/WorldList.h"

namespace gh {
namespace {

// A fixed scatter in 0..1 for mote `index` and `salt`: the same each run and on every machine.
float Scatter(std::uint32_t index, std::uint32_t salt) {
    std::uint32_t h = index * 0x9E3779B1u ^ (salt + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0x1000000u);
}

} // namespace

void DriftingMotes::OnUpdate() {
    elapsed_ += time().deltaTime();
}

void DriftingMotes::AddTo(WorldList& list, const Mat4& world) const {
    const float speed = Length(velocity);
    if (count <= 0 || speed <= 0) return;
    // A cycle is the time a mote takes to cross the box along its drift.
    const Vec3 way = velocity * (1 / speed);
    const float span = 2 * (std::abs(way.x) * halfExtent.x + std::abs(way.y) * halfExtent.y +
                            std::abs(way.z) * halfExtent.z);
    const float cycleSeconds = std::max(span, 0.01f) / speed;
    const Vec3 centre = world.TransformPoint(offset);
    for (int i = 0; i < count; ++i) {
        const auto n = static_cast<std::uint32_t>(i);
        // Each mote its own pace (0.7..1.3 of the cycle) and its own place in it.
        const float pace = 0.7f + 0.6f * Scatter(n, 1);
        const double cycles = elapsed_ / (cycleSeconds * pace) + Scatter(n, 2);
        const float phase = static_cast<float>(cycles - std::floor(cycles));
        // A new round starts the mote at a new place across the drift.
        const auto round = static_cast<std::uint32_t>(static_cast<std::int64_t>(std::floor(cycles)) & 0xFFFF);
        const Vec3 start{halfExtent.x * (2 * Scatter(n, 3 + round * 7) - 1),
                         halfExtent.y * (2 * Scatter(n, 4 + round * 7) - 1),
                         halfExtent.z * (2 * Scatter(n, 5 + round * 7) - 1)};
        const float travel = span * phase;
        const float swing = sway * std::sin(6.2831853f * (phase * 1.5f + Scatter(n, 6)));
        Vec3 at = centre + start - way * (span * 0.5f) + way * travel;
        at.x += swing;
        at.z += swing * 0.5f;
        // In and out smoothly, brightest halfway.
        const float fade = std::sin(3.14159265f * phase);
        Color c = color;
        c.a *= fade;
        const float s = size * (1 + (endSizeShare - 1) * phase);
        list.particles.push_back({at, s, c, 360 * Scatter(n, 8)});
    }
}

} // namespace gh
