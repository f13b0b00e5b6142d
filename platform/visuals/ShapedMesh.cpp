/*
 * Grows a mesh by appending: Add gives back the index that Triangle strings into the index list,
 * and a renderer whose mesh has triangles queues it for drawing.
 */
#include "platform/visuals/ShapedMesh.h"

#include "platform/visuals/WorldList.h"

namespace gh {

std::uint32_t ShapedMesh::Add(const ShapedVertex& v) {
    vertices.push_back(v);
    return static_cast<std::uint32_t>(vertices.size() - 1);
}

void ShapedMesh::Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.insert(indices.end(), {a, b, c});
}

void ShapedMesh::Face(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Color& color) {
    const Vec3 normal = Normalized(Cross(b - a, c - a));
    const std::uint32_t first = Add({a, normal, color});
    // Must follow `first` directly: with first = 8 the triangles are 8, 9, 10 and 8, 10, 11.
    Add({b, normal, color});
    Add({c, normal, color});
    Add({d, normal, color});
    Triangle(first, first + 1, first + 2);
    Triangle(first, first + 2, first + 3);
}

void ShapedMeshRenderer::AddTo(WorldList& list, const Mat4& world) const {
    if (mesh && !mesh->indices.empty()) list.shapedMeshes.push_back({mesh, world, material, stillBackdrop});
}

} // namespace gh
