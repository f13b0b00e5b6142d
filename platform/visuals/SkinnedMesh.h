// Skinned meshes: one surface bound to the bones of a figure, drawn bent by the bones' pose.
//
//   kMaxSkinBones       - the most bones one mesh may be bound to (see below)
//   RigidPose           - a rotation, then a translation: a bone's place (bones carry no scale)
//   SkinnedVertex       - bind-pose position and normal, colour, up to four bones and their weights
//   SkinnedMesh         - vertices, triangles (matte ones first, then metal ones), the bones' binds
//   CheckSkinnedMesh    - whether a mesh can be drawn: whole triangles, bones under the cap, weights
//   PackSkinRows        - poses as the rows of 3x4 matrices, twelve floats a bone, as the GPU takes them
//   SkinPositions       - the mesh bent by a pose, on the CPU (checks and tools: drawing skins on the GPU)
//   SkinnedMeshRenderer - draws a SkinnedMesh bound to the bones under its object
//
// The bone cap: the pose goes to the vertex shader as uniforms, three vec4 rows a bone. GL ES 3.0
// promises 256 vertex uniform vectors; 64 bones take 192 of them and leave the rest to the camera,
// the light and the material. A mesh bound to more is refused with the reason.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Status.h"
#include "platform/visuals/Visuals.h"

namespace gh {

class PoseHold;

inline constexpr int kMaxSkinBones = 64;
inline constexpr int kSkinInfluences = 4;
/// Floats a bone takes in a packed pose: three rows of a 3x4 matrix.
inline constexpr int kSkinRowFloats = 12;

struct RigidPose {
    Quat rotation;
    Vec3 position;

    /// This pose after `inner` (inner's frame placed within this one).
    RigidPose operator*(const RigidPose& inner) const {
        return {rotation * inner.rotation, position + rotation.Rotate(inner.position)};
    }
    RigidPose Inverse() const {
        const Quat back = rotation.Conjugate();
        return {back, -back.Rotate(position)};
    }
    Vec3 Apply(const Vec3& p) const { return rotation.Rotate(p) + position; }
};

struct SkinnedVertex {
    Vec3 position; // bind pose, in the figure's own space
    Vec3 normal;
    Color color{1, 1, 1, 1};
    /// Bone indices (whole numbers, as floats: the GPU reads them so) and weights summing to one.
    std::array<float, kSkinInfluences> bones{};
    std::array<float, kSkinInfluences> weights{1, 0, 0, 0};
};

struct SkinnedMesh {
    std::vector<SkinnedVertex> vertices;
    /// Three indices a triangle: the first `metalIndexStart` are matte, the rest metal (lit with a
    /// highlight per pixel).
    std::vector<std::uint32_t> indices;
    std::size_t metalIndexStart = 0;
    /// Per bone: its name under the figure's root (a path of names joined by '/'), the index of its
    /// parent bone (-1 for a bone directly under the root; parents come before their children) and
    /// its inverse bind pose (figure space to the bone's space, as the mesh was made).
    std::vector<std::string> bonePaths;
    std::vector<int> boneParents;
    std::vector<RigidPose> inverseBinds;
};

/// Ok when every triangle is whole and in range, the metal start falls on a triangle, the mesh is
/// bound to at most kMaxSkinBones bones, every influence names a bone it has, and every vertex's
/// weights are at least 0 and sum to one.
Status CheckSkinnedMesh(const SkinnedMesh& mesh);

/// `skins` (one per bone: posed place times inverse bind) packed as 3x4 rows into `rows`, which
/// holds kSkinRowFloats floats a bone.
void PackSkinRows(std::span<const RigidPose> skins, std::span<float> rows);

/// Every vertex's position bent by packed `rows` (see PackSkinRows), in the figure's own space.
std::vector<Vec3> SkinPositions(const SkinnedMesh& mesh, std::span<const float> rows);

class SkinnedMeshRenderer final : public Component, public WorldElement {
  public:
    /// Binds `mesh` to the bones under this component's object named by its bone paths, or fails
    /// naming the one missing, or when the mesh does not pass CheckSkinnedMesh. `shadow`, if given,
    /// is a coarser mesh of the same bones that stands in for it in its shadow (see GroundShadow): an
    /// outline on the ground needs few triangles. Fails when its bones are not the mesh's.
    Status Bind(std::shared_ptr<const SkinnedMesh> mesh, std::shared_ptr<const SkinnedMesh> shadow = nullptr);
    const std::shared_ptr<const SkinnedMesh>& mesh() const { return mesh_; }
    /// The stand-in in its shadow; none when the mesh casts its own.
    const std::shared_ptr<const SkinnedMesh>& shadow() const { return shadow_; }
    /// Tint and glow over the vertices' own colours, and the rim light (see Material).
    Material material;

    /// The pose's packed rows, the bones taken relative to this object, each bone's held local pose
    /// where `hold` holds one. Made in a buffer kept from frame to frame: no allocation once made.
    std::span<const float> SkinRows(const PoseHold* hold) const;
    /// Each bone's place relative to this object in the last SkinRows.
    std::span<const RigidPose> bonePlaces() const { return places_; }

    /// Adds the mesh in its pose, the bones' held pose where a hold on this object or above it holds.
    void AddTo(WorldList& list, const Mat4& world) const override;

  private:
    std::shared_ptr<const SkinnedMesh> mesh_, shadow_;
    std::vector<const Object*> bones_;
    mutable std::vector<RigidPose> places_, skins_;
    mutable std::vector<float> rows_;
};

} // namespace gh
