// Skinned meshes on the GPU: a gh::SkinnedMesh uploaded for drawing, and the skinning itself.
//
//   GpuSkinnedMesh - the vertices (four bones and weights each) and the matte and metal triangles
//   kSkinningGlsl  - the vertex shader's skinning: the pose as 3x4 rows in `uBones`, blended per vertex
//   SkinOnGpu      - the positions the GPU's skinning gives a mesh's vertices, read back through
//                    transform feedback: how the shader is checked against SkinPositions
//
// The pose is uploaded each draw as uniforms (see kMaxSkinBones); the CPU works per bone, never per
// vertex. Needs the GL context current, as every GPU resource does (see GfxDevice.h).
#pragma once

#include <span>
#include <vector>

#include "platform/core/Status.h"
#include "platform/render/Mesh.h"
#include "platform/visuals/SkinnedMesh.h"

namespace gh {

/// GLSL for a vertex shader, after its `#version` and precision lines: declares the bone and weight
/// attributes (locations 3 and 4) and `uBones`, and `void SkinRows(out vec4, out vec4, out vec4)`, the
/// vertex's own blended 3x4 rows.
extern const char* const kSkinningGlsl;

class GpuSkinnedMesh {
  public:
    GpuSkinnedMesh() = default;
    ~GpuSkinnedMesh();
    GpuSkinnedMesh(GpuSkinnedMesh&& other) noexcept;
    GpuSkinnedMesh& operator=(GpuSkinnedMesh&& other) noexcept;

    /// Replaces the contents; fails with CheckSkinnedMesh's reason (a bone cap beyond kMaxSkinBones
    /// among them) and changes nothing.
    Status Upload(const SkinnedMesh& mesh);
    bool empty() const { return vao_ == 0; }
    unsigned int vertexArray() const { return vao_; }
    int vertexCount() const { return vertexCount_; }
    int matteIndexCount() const { return matteIndices_; }
    int metalIndexCount() const { return metalIndices_; }
    int boneCount() const { return static_cast<int>(boneBounds_.size()); }
    /// Per bone, the bind-pose box of the vertices it moves: where a pose puts those boxes bounds
    /// the bent mesh, since each vertex is a weighted mean of its bones' placings.
    const std::vector<MeshBounds>& boneBounds() const { return boneBounds_; }
    /// The bounds of the mesh bent by packed `rows` (twelve floats a bone), in the figure's space.
    MeshBounds PosedBounds(std::span<const float> rows) const;

  private:
    void Release();
    unsigned int vao_ = 0, vbo_ = 0, ibo_ = 0;
    int vertexCount_ = 0, matteIndices_ = 0, metalIndices_ = 0;
    std::vector<MeshBounds> boneBounds_;
};

/// Each vertex of `mesh` skinned by packed `rows` as the vertex shader skins it, in the figure's
/// space. Fails when `rows` does not hold one pose for each of the mesh's bones.
Result<std::vector<Vec3>> SkinOnGpu(const GpuSkinnedMesh& mesh, std::span<const float> rows);

} // namespace gh
