// Checks on a triangle surface as a solid: whether it is closed and wound outward throughout, and
// how many separate shells it is made of. Vertices at the same place count as one (a hard edge is
// two vertices with two normals), and triangles that close to a line or a point are left out.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Math.h"

// Closed means watertight and wound outward throughout: along every edge as many triangles run one
// way as the other. Where two sheets of a surface meet at one edge (four triangles round it), it is
// still closed, only pinched there.
struct SurfaceCheck {
    int openEdges = 0;    // edges that triangles run along one way only: a hole
    int turnedEdges = 0;  // edges run along both ways, but more often one way: a triangle faces inward
    int pinchedEdges = 0; // closed edges that more than two triangles share
    /// For each vertex, the shell it belongs to (0, 1, ...), and how many there are.
    std::vector<int> shellOf;
    int shells = 0;
};

SurfaceCheck CheckSurface(std::span<const gh::Vec3> positions, std::span<const std::uint32_t> indices);
