// Mesh generation: plain vertex and index data for the shapes the game is built from.
//
//   MeshVertex       - position, unit normal, texture coordinate, tint
//   MeshBounds       - an axis-aligned span of a mesh's own space
//   MeshCover        - what a mesh hides behind its outline
//   Mesh::Box        - a box centred on the origin, flat faces
//   Mesh::Sphere     - a UV sphere centred on the origin
//   Mesh::Capsule    - a capsule along Y centred on the origin
//   Mesh::Cylinder   - a capped cylinder along Y centred on the origin
//   Mesh::Plane      - a flat rectangle in XZ facing +Y (ground)
//   Mesh::Quad       - a flat rectangle in XY facing -Z (toward a camera that looks along +Z)
//
// No GL here: the data is uploaded by gh::GpuMesh. Triangles are wound so that the cross
// product of their first two edges points out of the front face. Sizes below zero count as
// zero and segment counts are raised to the smallest that still makes the shape.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace gh {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    /// Texture coordinate: u along the shape's width or round its axis, v upward, both 0..1.
    float u = 0, v = 0;
    /// Times the material's colour: a mesh painted at its vertices (ground, skylines).
    Color color{1, 1, 1, 1};
};

/// An axis-aligned span of space in a mesh's own coordinates.
struct MeshBounds {
    Vec3 min, max;
};

/// What a mesh is known to hide of whatever lies behind it: nothing, all within its outline (a
/// closed box), or that only when seen from the side it faces (a flat one-sided rectangle).
enum class MeshCover { None, Outline, OutlineFromFront };

struct Mesh {
    std::vector<MeshVertex> vertices;
    /// Three indices a triangle.
    std::vector<std::uint32_t> indices;
    /// Set by the shapes whose outline is the outline of their bounds.
    MeshCover cover = MeshCover::None;

    /// `size` is the full edge length on each axis.
    static Mesh Box(Vec3 size);
    /// `slices` round the Y axis (at least 3), `stacks` from pole to pole (at least 2).
    static Mesh Sphere(float radius, int slices = 24, int stacks = 16);
    /// `height` is the full length, caps included (at least 2 * radius); `capStacks` per cap.
    static Mesh Capsule(float radius, float height, int slices = 24, int capStacks = 8);
    static Mesh Cylinder(float radius, float height, int slices = 24);
    static Mesh Plane(float width, float depth);
    static Mesh Quad(float width, float height);
};

} // namespace gh
