/*
 * Uploads a skinned mesh into one vertex array and two buffers, bounds it under a pose, and runs
 * its skinning as a readback. Upload also builds a bind-pose box for each bone on the CPU, so
 * PosedBounds later moves only eight corners a bone and never touches the vertices. SkinOnGpu
 * draws the uploaded vertex array with the same GLSL text that other vertex shaders can include,
 * so its results follow any change to that text. Upload must succeed before SkinOnGpu can run.
 */
#include "platform/render/GpuSkinnedMesh.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>

#include "platform/render/GfxGl.h"

namespace gh {

// Three floats each for position and normal, four each for colour, bones and weights: 18 with no
// padding, since the whole array is copied to the GPU byte for byte.
static_assert(sizeof(SkinnedVertex) == 18 * sizeof(float),
              "skinned vertices are uploaded as they are in memory");

// The shader text carries its own literal 64 and cannot see the constant, so the two have to
// change together.
static_assert(kMaxSkinBones == 64, "kSkinningGlsl sizes uBones for 64 bones");

// Bone b owns three consecutive vec4 rows, so bone 5 reads uBones[15] to uBones[17]. Bone numbers
// arrive as float attributes and are cast back to int. The rows are summed without normalising, so
// the weights must already add up to 1.
const char* const kSkinningGlsl = R"(
layout(location = 3) in vec4 aBones;
layout(location = 4) in vec4 aWeights;
uniform vec4 uBones[3 * 64];
void SkinRows(out vec4 r0, out vec4 r1, out vec4 r2) {
    r0 = vec4(0.0);
    r1 = vec4(0.0);
    r2 = vec4(0.0);
    for (int k = 0; k < 4; ++k) {
        int b = int(aBones[k]) * 3;
        r0 += aWeights[k] * uBones[b];
        r1 += aWeights[k] * uBones[b + 1];
        r2 += aWeights[k] * uBones[b + 2];
    }
}
)";

namespace {

const char* kCaptureVertex = R"(
layout(location = 0) in vec3 aPosition;
out vec3 vSkinned;
void main() {
    vec4 r0, r1, r2;
    SkinRows(r0, r1, r2);
    vec4 p = vec4(aPosition, 1.0);
    vSkinned = vec3(dot(r0, p), dot(r1, p), dot(r2, p));
    gl_Position = vec4(0.0, 0.0, 0.0, 1.0);
}
)";

// Never shades anything during the capture, but an ES 3.0 program does not link without a fragment
// stage.
const char* kCaptureFragment = R"(#version 300 es
precision mediump float;
out vec4 oColor;
void main() {
    oColor = vec4(1.0);
}
)";

Vec3 Min(const Vec3& a, const Vec3& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vec3 Max(const Vec3& a, const Vec3& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

} // namespace

GpuSkinnedMesh::~GpuSkinnedMesh() {
    Release();
}

// The source's handles become 0, so its destructor deletes nothing and empty() holds for it.
GpuSkinnedMesh::GpuSkinnedMesh(GpuSkinnedMesh&& other) noexcept
    : vao_(std::exchange(other.vao_, 0)), vbo_(std::exchange(other.vbo_, 0)),
      ibo_(std::exchange(other.ibo_, 0)), vertexCount_(std::exchange(other.vertexCount_, 0)),
      matteIndices_(std::exchange(other.matteIndices_, 0)),
      metalIndices_(std::exchange(other.metalIndices_, 0)), boneBounds_(std::move(other.boneBounds_)) {}

GpuSkinnedMesh& GpuSkinnedMesh::operator=(GpuSkinnedMesh&& other) noexcept {
    // Without this test, moving a mesh onto itself would delete its own GL objects.
    if (this != &other) {
        Release();
        vao_ = std::exchange(other.vao_, 0);
        vbo_ = std::exchange(other.vbo_, 0);
        ibo_ = std::exchange(other.ibo_, 0);
        vertexCount_ = std::exchange(other.vertexCount_, 0);
        matteIndices_ = std::exchange(other.matteIndices_, 0);
        metalIndices_ = std::exchange(other.metalIndices_, 0);
        boneBounds_ = std::move(other.boneBounds_);
    }
    return *this;
}

// Makes no GL call when every handle is 0, so an empty mesh can be destroyed without a context.
void GpuSkinnedMesh::Release() {
    if (vao_) gl.DeleteVertexArrays(1, &vao_);
    if (vbo_) gl.DeleteBuffers(1, &vbo_);
    if (ibo_) gl.DeleteBuffers(1, &ibo_);
    vao_ = vbo_ = ibo_ = 0;
    vertexCount_ = matteIndices_ = metalIndices_ = 0;
    boneBounds_.clear();
}

Status GpuSkinnedMesh::Upload(const SkinnedMesh& mesh) {
    if (!GlReady()) return Status::Fail("no GL context for a skinned mesh");
    // Checked before Release, so that a rejected mesh leaves the previous upload drawable.
    if (Status s = CheckSkinnedMesh(mesh); !s) return s;
    Release();
    MakeVertexArray(&vao_, &vbo_, &ibo_);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(SkinnedVertex)),
                  mesh.vertices.data(), GL_STATIC_DRAW);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                  static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)), mesh.indices.data(),
                  GL_STATIC_DRAW);
    SetFloatAttributes(sizeof(SkinnedVertex), {{3, offsetof(SkinnedVertex, position)},
                                               {3, offsetof(SkinnedVertex, normal)},
                                               {4, offsetof(SkinnedVertex, color)},
                                               {4, offsetof(SkinnedVertex, bones)},
                                               {4, offsetof(SkinnedVertex, weights)}});
    // Unbound so that a later element buffer binding cannot replace the one this vertex array
    // remembers.
    gl.BindVertexArray(0);
    vertexCount_ = static_cast<int>(mesh.vertices.size());
    // Matte triangles come first in the index buffer: with 300 indices and metalIndexStart 240,
    // 240 are matte and the last 60 metal.
    matteIndices_ = static_cast<int>(mesh.metalIndexStart);
    metalIndices_ = static_cast<int>(mesh.indices.size() - mesh.metalIndexStart);
    std::vector<bool> seen(mesh.inverseBinds.size(), false);
    boneBounds_.assign(mesh.inverseBinds.size(), {});
    for (const SkinnedVertex& v : mesh.vertices)
        for (int k = 0; k < kSkinInfluences; ++k) {
            // An influence without weight does not move the vertex, so it must not stretch that
            // bone's box.
            if (v.weights[static_cast<std::size_t>(k)] <= 0) continue;
            const auto b = static_cast<std::size_t>(v.bones[static_cast<std::size_t>(k)]);
            MeshBounds& box = boneBounds_[b];
            box = seen[b] ? MeshBounds{Min(box.min, v.position), Max(box.max, v.position)}
                          : MeshBounds{v.position, v.position};
            seen[b] = true;
        }
    // A bone that moves no vertex bounds a point: the first vertex's, which at worst makes the posed
    // bounds a little larger than they need be.
    for (std::size_t b = 0; b < seen.size(); ++b)
        if (!seen[b]) boneBounds_[b] = {mesh.vertices.front().position, mesh.vertices.front().position};
    return Status::Ok();
}

MeshBounds GpuSkinnedMesh::PosedBounds(std::span<const float> rows) const {
    MeshBounds out;
    bool first = true;
    // Stops at the last bone with a complete pose: 30 floats cover bones 0 and 1 only. With no
    // bones or no rows the result is a default MeshBounds.
    for (std::size_t b = 0; b < boneBounds_.size() && (b + 1) * 12 <= rows.size(); ++b) {
        const float* r = rows.data() + b * 12;
        const MeshBounds& box = boneBounds_[b];
        for (int corner = 0; corner < 8; ++corner) {
            // Each bit of corner picks max or min on one axis: corner 5 (binary 101) takes max x,
            // min y, max z.
            const Vec3 p{corner & 1 ? box.max.x : box.min.x, corner & 2 ? box.max.y : box.min.y,
                         corner & 4 ? box.max.z : box.min.z};
            const Vec3 q{r[0] * p.x + r[1] * p.y + r[2] * p.z + r[3],
                         r[4] * p.x + r[5] * p.y + r[6] * p.z + r[7],
                         r[8] * p.x + r[9] * p.y + r[10] * p.z + r[11]};
            // The first corner replaces the default box, which would otherwise be merged into the
            // bounds.
            out = first ? MeshBounds{q, q} : MeshBounds{Min(out.min, q), Max(out.max, q)};
            first = false;
        }
    }
    return out;
}

Result<std::vector<Vec3>> SkinOnGpu(const GpuSkinnedMesh& mesh, std::span<const float> rows) {
    if (mesh.empty()) return Status::Fail("no skinned mesh to skin");
    // The size must match exactly, because the uniform upload below reads three vec4 for each bone
    // from rows.
    if (rows.size() != static_cast<std::size_t>(mesh.boneCount()) * kSkinRowFloats)
        return Status::Fail("a pose of " + std::to_string(rows.size() / kSkinRowFloats) +
                            " bones for a mesh of " + std::to_string(mesh.boneCount()));
    Status status = Status::Ok();
    const std::string vertex =
        std::string("#version 300 es\nprecision highp float;\n") + kSkinningGlsl + kCaptureVertex;
    // The captured output is named here because transform feedback varyings take effect when a
    // program is linked.
    const GLuint program =
        BuildProgram("skinning capture", vertex.c_str(), kCaptureFragment, &status, "vSkinned");
    if (!program) return status;
    const auto bytes = static_cast<GLsizeiptr>(mesh.vertexCount()) * static_cast<GLsizeiptr>(sizeof(Vec3));
    GLuint captured = 0;
    gl.GenBuffers(1, &captured);
    gl.BindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, captured);
    gl.BufferData(GL_TRANSFORM_FEEDBACK_BUFFER, bytes, nullptr, GL_STREAM_READ);
    gl.UseProgram(program);
    gl.Uniform4fv(gl.GetUniformLocation(program, "uBones"), mesh.boneCount() * 3, rows.data());
    gl.BindVertexArray(mesh.vertexArray());
    // Keeps the points from being rasterised, so the bound framebuffer is left as it was.
    gl.Enable(GL_RASTERIZER_DISCARD);
    gl.BindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, captured);
    gl.BeginTransformFeedback(GL_POINTS);
    // Drawn as unindexed points, so each vertex is written once and in order: positions[i] belongs
    // to vertex i.
    gl.DrawArrays(GL_POINTS, 0, mesh.vertexCount());
    gl.EndTransformFeedback();
    gl.Disable(GL_RASTERIZER_DISCARD);
    gl.BindVertexArray(0);
    std::vector<Vec3> positions(static_cast<std::size_t>(mesh.vertexCount()));
    // Mapping for reading waits until the GPU has written the capture; a null result is reported
    // only after the cleanup below, so that the buffer and program are freed either way.
    const void* mapped = gl.MapBufferRange(GL_TRANSFORM_FEEDBACK_BUFFER, 0, bytes, GL_MAP_READ_BIT);
    if (mapped) {
        std::memcpy(positions.data(), mapped, static_cast<std::size_t>(bytes));
        gl.UnmapBuffer(GL_TRANSFORM_FEEDBACK_BUFFER);
    }
    gl.BindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    gl.DeleteBuffers(1, &captured);
    gl.DeleteProgram(program);
    if (!mapped) return Status::Fail("the skinned positions could not be read back");
    return positions;
}

} // namespace gh
