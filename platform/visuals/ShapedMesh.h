// Shaped meshes: a static surface made by game code (a skyline, a painted ground, a prop), its
// colours painted at its vertices.
//
//   ShapedVertex       - position, unit normal, colour (times the material's)
//   ShapedMesh         - vertices and triangles, wound so that the cross product of a triangle's
//                        first two edges points out of its front face, as the generated shapes are
//   ShapedMeshRenderer - draws a ShapedMesh at its object, drawn and lit as the primitives are
//
// A mesh is shared by the components that show it and uploaded once for as long as it lives.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/visuals/Visuals.h"

namespace gh {

struct ShapedVertex {
    Vec3 position;
    Vec3 normal;
    Color color{1, 1, 1, 1};
};

struct ShapedMesh {
    std::vector<ShapedVertex> vertices;
    /// Three indices a triangle.
    std::vector<std::uint32_t> indices;
    /// A flat ground facing its own +Y that covers the whole rectangle of its bounds: seen from
    /// above it hides whatever lies below, so nothing behind it need be drawn (the sky included).
    bool flatGround = false;

    /// Adds a vertex; its index.
    std::uint32_t Add(const ShapedVertex& v);
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    /// Adds a flat four-cornered face of one colour, its corners in turn so that (b - a) x (c - a)
    /// points out of its front, with vertices of its own (its edges stay sharp).
    void Face(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Color& color);
};

class ShapedMeshRenderer final : public Component, public WorldElement {
  public:
    ShapedMeshRenderer() = default;
    ShapedMeshRenderer(std::shared_ptr<const ShapedMesh> m, const Material& mat)
        : mesh(std::move(m)), material(mat) {}
    void AddTo(WorldList& list, const Mat4& world) const override;

    std::shared_ptr<const ShapedMesh> mesh;
    /// Tint and glow over the vertices' own colours.
    Material material;
    /// It stands behind everything else the world shows, never in front of any of it: while it and the
    /// view stay as they are, the renderer may draw it once and show that picture (see SceneRenderer).
    bool stillBackdrop = false;
};

} // namespace gh
