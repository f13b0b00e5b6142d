/*
 * Checks generated meshes by geometric rules that hold for each shape, not by stored vertex lists.
 * The kShapes table feeds three parameterised tests, each of which builds its shape afresh and
 * checks buffer sizes and ranges, then winding against the normals, then how triangles share
 * edges. The plain tests that follow measure outer bounds, distance from the radius, and the exact
 * facing of the two flat shapes.
 */
#include "platform/render/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>

namespace {

using gh::Mesh;
using gh::Vec3;

struct ShapeCase {
    std::string name;
    std::function<Mesh()> make;
    std::size_t vertices;
    std::size_t indices;
    bool closed; // every edge shared by exactly two triangles, in opposite directions
};

// Positions rounded so that vertices split for hard edges or texture seams weld again.
using Key = std::tuple<long, long, long>;
// The grid is 0.0001 wide: 0.5 becomes 5000, and a stray 0.0000001 becomes 0 like an exact zero.
// Shapes much smaller than this grid would weld into one point.
Key Weld(const Vec3& p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

// The argument t is the position of the triangle's first index, so it advances by 3. The result
// follows the winding and is not normalised: its length is twice the triangle's area.
Vec3 FaceNormal(const Mesh& m, std::size_t t) {
    const Vec3& a = m.vertices[m.indices[t]].position;
    const Vec3& b = m.vertices[m.indices[t + 1]].position;
    const Vec3& c = m.vertices[m.indices[t + 2]].position;
    return Cross(b - a, c - a);
}

// Round shapes repeat one vertex per ring for the texture seam, so 8 segments need 9. Sphere(1.5f,
// 8, 6) has 5 inner rings of 9 and 8 vertices at each pole; its triangles are 4 bands of 16 plus 2
// caps of 8, which makes 80.
const ShapeCase kShapes[] = {
    {"Box",
     [] {
         return Mesh::Box({2, 1, 0.5f});
     },
     24, 36, true},
    {"Sphere", [] { return Mesh::Sphere(1.5f, 8, 6); }, 5 * 9 + 2 * 8, 80 * 3, true},
    {"Capsule", [] { return Mesh::Capsule(0.5f, 2, 8, 3); }, 6 * 9 + 2 * 8, 96 * 3, true},
    {"CapsuleWithoutBody", [] { return Mesh::Capsule(0.5f, 0.2f, 8, 3); }, 5 * 9 + 2 * 8, 80 * 3, true},
    {"Cylinder", [] { return Mesh::Cylinder(0.5f, 2, 8); }, 4 * 9 + 2 * 8, 32 * 3, true},
    {"SphereBelowMinimumSegments", [] { return Mesh::Sphere(1, 1, 1); }, 1 * 4 + 2 * 3, 6 * 3, true},
    {"Plane", [] { return Mesh::Plane(4, 2); }, 4, 6, false},
    {"Quad", [] { return Mesh::Quad(1, 2); }, 4, 6, false},
};

class MeshShapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(MeshShapes, CountsNormalsAndTextureCoordinates) {
    Mesh m = GetParam().make();
    EXPECT_EQ(m.vertices.size(), GetParam().vertices);
    ASSERT_EQ(m.indices.size(), GetParam().indices);
    for (std::uint32_t i : m.indices)
        ASSERT_LT(i, m.vertices.size());
    for (const auto& v : m.vertices) {
        EXPECT_NEAR(Length(v.normal), 1.0f, 1e-5f);
        EXPECT_GE(v.u, 0.0f);
        EXPECT_LE(v.u, 1.0f);
        EXPECT_GE(v.v, 0.0f);
        EXPECT_LE(v.v, 1.0f);
    }
}

TEST_P(MeshShapes, TrianglesFaceOutwardAlongTheirNormals) {
    Mesh m = GetParam().make();
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        Vec3 face = FaceNormal(m, t);
        // A collapsed triangle has no direction, so the comparisons below would mean nothing for
        // it.
        ASSERT_GT(Length(face), 1e-6f) << "degenerate triangle " << t / 3;
        Vec3 centroid = (m.vertices[m.indices[t]].position + m.vertices[m.indices[t + 1]].position +
                         m.vertices[m.indices[t + 2]].position) /
                        3.0f;
        // Every closed shape here is convex round the origin; the open ones lie through it.
        if (GetParam().closed) {
            EXPECT_GT(Dot(face, centroid), 0.0f) << "triangle " << t / 3;
        }
        // Smooth normals lean away from the flat face, so they need only lie on its side, not
        // match it.
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_GT(Dot(face, m.vertices[m.indices[t + k]].normal), 0.0f) << "triangle " << t / 3;
    }
}

TEST_P(MeshShapes, EdgesAreConsistentlyWound) {
    Mesh m = GetParam().make();
    // Counts how often each edge is walked from its first point to its second. Neighbouring
    // triangles with the same winding walk their shared edge in opposite directions, so A to B and
    // B to A are separate keys, each with count 1.
    std::map<std::pair<Key, Key>, int> directed;
    for (std::size_t t = 0; t < m.indices.size(); t += 3)
        for (std::size_t k = 0; k < 3; ++k)
            ++directed[{Weld(m.vertices[m.indices[t + k]].position),
                        Weld(m.vertices[m.indices[t + (k + 1) % 3]].position)}];
    int boundary = 0;
    for (const auto& [edge, count] : directed) {
        EXPECT_EQ(count, 1) << "an edge is walked twice the same way";
        if (!directed.count({edge.second, edge.first})) ++boundary;
    }
    // An open shape here is a single rectangle: its four sides are the boundary.
    EXPECT_EQ(boundary, GetParam().closed ? 0 : 4);
}

INSTANTIATE_TEST_SUITE_P(Mesh, MeshShapes, testing::ValuesIn(kShapes),
                         [](const auto& param) { return param.param.name; });

struct Bounds {
    // Starts inside out so that the first vertex replaces both corners.
    Vec3 min{1e9f, 1e9f, 1e9f}, max{-1e9f, -1e9f, -1e9f};
};
Bounds BoundsOf(const Mesh& m) {
    Bounds b;
    for (const auto& v : m.vertices) {
        b.min = {std::fmin(b.min.x, v.position.x), std::fmin(b.min.y, v.position.y),
                 std::fmin(b.min.z, v.position.z)};
        b.max = {std::fmax(b.max.x, v.position.x), std::fmax(b.max.y, v.position.y),
                 std::fmax(b.max.z, v.position.z)};
    }
    return b;
}

// Both corners are checked, so each shape must also be centred on the origin. The round shapes use
// 16 segments because a multiple of four puts vertices on both the X and Z axes; otherwise the
// bounds would fall short of the radius.
TEST(Mesh, ShapesHaveTheirAuthoredExtents) {
    struct Case {
        const char* name;
        Mesh mesh;
        Vec3 halfExtent;
    } cases[] = {
        {"box", Mesh::Box({2, 1, 0.5f}), {1, 0.5f, 0.25f}},
        {"sphere", Mesh::Sphere(1.5f, 16, 8), {1.5f, 1.5f, 1.5f}},
        {"capsule", Mesh::Capsule(0.5f, 3, 16, 4), {0.5f, 1.5f, 0.5f}},
        {"short capsule becomes a ball", Mesh::Capsule(0.5f, 0.2f, 16, 4), {0.5f, 0.5f, 0.5f}},
        {"cylinder", Mesh::Cylinder(0.25f, 2, 16), {0.25f, 1, 0.25f}},
        {"plane", Mesh::Plane(4, 2), {2, 0, 1}},
        {"quad", Mesh::Quad(1, 2), {0.5f, 1, 0}},
        {"negative sizes count as zero", Mesh::Box({-1, 2, 2}), {0, 1, 1}},
    };
    for (const auto& c : cases) {
        Bounds b = BoundsOf(c.mesh);
        EXPECT_NEAR(b.max.x, c.halfExtent.x, 1e-5f) << c.name;
        EXPECT_NEAR(b.max.y, c.halfExtent.y, 1e-5f) << c.name;
        EXPECT_NEAR(b.max.z, c.halfExtent.z, 1e-5f) << c.name;
        EXPECT_NEAR(b.min.x, -c.halfExtent.x, 1e-5f) << c.name;
        EXPECT_NEAR(b.min.y, -c.halfExtent.y, 1e-5f) << c.name;
        EXPECT_NEAR(b.min.z, -c.halfExtent.z, 1e-5f) << c.name;
    }
}

TEST(Mesh, RoundSurfacesStayOnTheirRadius) {
    Mesh sphere = Mesh::Sphere(2, 12, 9);
    for (const auto& v : sphere.vertices) {
        EXPECT_NEAR(Length(v.position), 2.0f, 1e-5f);
        EXPECT_NEAR(Dot(v.normal, v.position / 2.0f), 1.0f, 1e-5f); // normal is the radial direction
    }
    // A capsule is a cylinder of the radius with a half ball on each end.
    Mesh capsule = Mesh::Capsule(0.5f, 3, 12, 4);
    for (const auto& v : capsule.vertices) {
        // The straight core of this capsule runs from y = -1 to 1, which is half of 3 less the
        // radius 0.5. Clamping y finds the nearest core point: the tip at 1.5 is measured from 1,
        // giving 0.5.
        Vec3 axisPoint{0, std::fmax(-1.0f, std::fmin(1.0f, v.position.y)), 0};
        EXPECT_NEAR(Length(v.position - axisPoint), 0.5f, 1e-5f);
    }
}

TEST(Mesh, PlaneFacesUpAndQuadFacesTheCamera) {
    for (const auto& v : Mesh::Plane(1, 1).vertices)
        EXPECT_EQ(v.normal, (Vec3{0, 1, 0}));
    for (const auto& v : Mesh::Quad(1, 1).vertices)
        EXPECT_EQ(v.normal, (Vec3{0, 0, -1}));
}

} // namespace
