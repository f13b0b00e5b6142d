#include "platform/render/Mesh.h"

#include <algorithm>

namespace gh {
namespace {

// One flat rectangle: corners at centre +- uAxis +- vAxis (half extents), texture u along
// uAxis and v along vAxis; the triangles are wound to face `normal`.
void AddQuad(Mesh& mesh, Vec3 centre, Vec3 uAxis, Vec3 vAxis, Vec3 normal) {
    auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners)
        mesh.vertices.push_back(
            {centre + uAxis * c[0] + vAxis * c[1], normal, (c[0] + 1) * 0.5f, (c[1] + 1) * 0.5f});
    bool forward = Dot(Cross(uAxis, vAxis), normal) >= 0;
    const std::uint32_t order[2][6] = {{0, 1, 2, 0, 2, 3}, {0, 2, 1, 0, 3, 2}};
    for (std::uint32_t i : order[forward ? 0 : 1])
        mesh.indices.push_back(base + i);
}

// A ring of a surface of revolution about Y: its height, its distance from the axis, the
// normal's parts along Y and outward, and its texture v.
struct Ring {
    float y, radius, normalY, normalOut, v;
};

// Sweeps rings (ordered from top to bottom along the outside of the shape) round the Y axis
// and joins each ring to the next. A ring of radius 0 is a pole: it gets one vertex a slice,
// placed mid-slice in u, and its joins are single triangles. Other rings repeat their first
// vertex at u = 1 for the texture seam.
void AddLathe(Mesh& mesh, const std::vector<Ring>& rings, int slices) {
    std::vector<std::uint32_t> start;
    for (const Ring& ring : rings) {
        start.push_back(static_cast<std::uint32_t>(mesh.vertices.size()));
        bool pole = ring.radius == 0;
        for (int j = 0; j < slices + (pole ? 0 : 1); ++j) {
            float u = (static_cast<float>(j) + (pole ? 0.5f : 0.0f)) / static_cast<float>(slices);
            float angle = u * 2 * kPi;
            float c = std::cos(angle), s = std::sin(angle);
            mesh.vertices.push_back({{ring.radius * c, ring.y, ring.radius * s},
                                     Normalized({ring.normalOut * c, ring.normalY, ring.normalOut * s}),
                                     u,
                                     ring.v});
        }
    }
    for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
        bool topPole = rings[i].radius == 0, bottomPole = rings[i + 1].radius == 0;
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(slices); ++j) {
            std::uint32_t a = start[i] + j, b = start[i + 1] + j;
            if (topPole && bottomPole) continue;
            if (topPole)
                mesh.indices.insert(mesh.indices.end(), {a, b + 1, b});
            else if (bottomPole)
                mesh.indices.insert(mesh.indices.end(), {a, a + 1, b});
            else
                mesh.indices.insert(mesh.indices.end(), {a, a + 1, b + 1, a, b + 1, b});
        }
    }
}

// Rings of a half sphere of `radius` whose equator sits at `equatorY`: the upper half from the
// pole down, or the lower half from the equator down; v runs from vTop to vBottom.
void AppendHemisphere(std::vector<Ring>& rings, float radius, float equatorY, bool upper, int stacks,
                      float vTop, float vBottom) {
    for (int i = 0; i <= stacks; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(stacks);
        float polar = (upper ? t : 1 + t) * kPi * 0.5f; // 0 at the top pole, pi at the bottom one
        float up = std::cos(polar), out = std::sin(polar);
        if ((upper && i == 0) || (!upper && i == stacks)) out = 0;
        rings.push_back({equatorY + radius * up, radius * out, up, out, vTop + (vBottom - vTop) * t});
    }
}

float NonNegative(float value) {
    return std::max(value, 0.0f);
}

} // namespace

Mesh Mesh::Box(Vec3 size) {
    Vec3 h{NonNegative(size.x) * 0.5f, NonNegative(size.y) * 0.5f, NonNegative(size.z) * 0.5f};
    Mesh mesh;
    AddQuad(mesh, {0, 0, -h.z}, {h.x, 0, 0}, {0, h.y, 0}, {0, 0, -1});
    AddQuad(mesh, {0, 0, h.z}, {-h.x, 0, 0}, {0, h.y, 0}, {0, 0, 1});
    AddQuad(mesh, {h.x, 0, 0}, {0, 0, h.z}, {0, h.y, 0}, {1, 0, 0});
    AddQuad(mesh, {-h.x, 0, 0}, {0, 0, -h.z}, {0, h.y, 0}, {-1, 0, 0});
    AddQuad(mesh, {0, h.y, 0}, {h.x, 0, 0}, {0, 0, h.z}, {0, 1, 0});
    AddQuad(mesh, {0, -h.y, 0}, {h.x, 0, 0}, {0, 0, -h.z}, {0, -1, 0});
    mesh.cover = MeshCover::Outline;
    return mesh;
}

Mesh Mesh::Sphere(float radius, int slices, int stacks) {
    radius = NonNegative(radius);
    int half = std::max(stacks, 2) / 2;
    std::vector<Ring> rings;
    AppendHemisphere(rings, radius, 0, true, half, 1, 0.5f);
    rings.pop_back(); // the lower half starts on the same equator
    AppendHemisphere(rings, radius, 0, false, std::max(stacks, 2) - half, 0.5f, 0);
    Mesh mesh;
    AddLathe(mesh, rings, std::max(slices, 3));
    return mesh;
}

Mesh Mesh::Capsule(float radius, float height, int slices, int capStacks) {
    radius = NonNegative(radius);
    float body = std::max(height, 2 * radius) - 2 * radius;
    float total = body + 2 * radius;
    float capV = total > 0 ? radius / total : 0.5f;
    int stacks = std::max(capStacks, 1);
    std::vector<Ring> rings;
    AppendHemisphere(rings, radius, body * 0.5f, true, stacks, 1, 1 - capV);
    if (body == 0) rings.pop_back(); // no body: the halves share their equator, as in a sphere
    AppendHemisphere(rings, radius, -body * 0.5f, false, stacks, capV, 0);
    Mesh mesh;
    AddLathe(mesh, rings, std::max(slices, 3));
    return mesh;
}

Mesh Mesh::Cylinder(float radius, float height, int slices) {
    float r = NonNegative(radius), h = NonNegative(height) * 0.5f;
    slices = std::max(slices, 3);
    Mesh mesh;
    // Three sweeps so that the rims keep hard edges: top cap, side, bottom cap.
    AddLathe(mesh, {{h, 0, 1, 0, 1}, {h, r, 1, 0, 1}}, slices);
    AddLathe(mesh, {{h, r, 0, 1, 1}, {-h, r, 0, 1, 0}}, slices);
    AddLathe(mesh, {{-h, r, -1, 0, 0}, {-h, 0, -1, 0, 0}}, slices);
    return mesh;
}

Mesh Mesh::Plane(float width, float depth) {
    Mesh mesh;
    AddQuad(mesh, {}, {NonNegative(width) * 0.5f, 0, 0}, {0, 0, NonNegative(depth) * 0.5f}, {0, 1, 0});
    mesh.cover = MeshCover::OutlineFromFront;
    return mesh;
}

Mesh Mesh::Quad(float width, float height) {
    Mesh mesh;
    AddQuad(mesh, {}, {NonNegative(width) * 0.5f, 0, 0}, {0, NonNegative(height) * 0.5f, 0}, {0, 0, -1});
    return mesh;
}

} // namespace gh
