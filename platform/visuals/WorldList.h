// The world as it is to be drawn, built from a scene after its late updates (the camera has
// moved, the figures are posed): the view, the light, every shown mesh with its world matrix,
// the ground each shadow falls on, every particle with its colour. It holds no
// pointer into the scene, so it stays valid whatever the scene does next.
//
//   WorldView     - the first active Camera: where it looks from and how
//   WorldLight    - the first active Environment: sky, light, ambient, fog
//   WorldMesh     - a generated primitive, its size, its object's world matrix, its material
//   WorldSkinnedMesh - a skinned mesh, its object's world matrix, its pose (in skinRows), its material
//   WorldShapedMesh - a mesh made by game code (ShapedMesh.h), its object's world matrix, its material
//   WorldGroundShadow - the ground a caster's shadow falls on, and how dark it is
//   WorldShadow   - a soft disc lying on the ground (a pool of light)
//   WorldParticle - a camera-facing, additively blended glint
//   GroundHit     - a point on the ground and the rectangle of ground it lies in
//   GroundProbe   - finds the ground below a point (the scene's physics, where it has any)
//   WorldList     - Build fills the lists from a scene, in scene order
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Mat4.h"
#include "platform/core/Math.h"
#include "platform/visuals/ShapedMesh.h"
#include "platform/visuals/SkinnedMesh.h"
#include "platform/visuals/Visuals.h"

namespace gh {

class Scene;

struct WorldView {
    Vec3 position; // a camera shake's offset included
    Quat rotation;
    /// Vertical, degrees.
    float fieldOfView = 50;
    float nearPlane = 0.3f;
    float farPlane = 1000;
};

struct WorldLight {
    Color skyTop;
    Color skyBottom;
    Vec3 lightDirection; // the way the light travels
    Color lightColor;
    Color ambient;
    Color fogColor;
    float fogDensity = 0;
};

struct WorldMesh {
    MeshShape shape = MeshShape::Box;
    /// As MeshRenderer::size: the mesh is made for it, so it is not in `transform`.
    Vec3 size{1, 1, 1};
    /// The object's world matrix, and where the mesh's centre sits in the object's space.
    Mat4 transform;
    Vec3 offset;
    Material material;
};

struct WorldSkinnedMesh {
    /// Shared with the component that shows it: the mesh's data, not the scene's.
    std::shared_ptr<const SkinnedMesh> mesh;
    Mat4 transform;
    /// Where its pose starts in the list's skinRows: kSkinRowFloats a bone, as many bones as the mesh has.
    std::size_t rowsStart = 0;
    Material material;
    /// Its stand-in in its shadow, of the same bones; none for the mesh itself.
    std::shared_ptr<const SkinnedMesh> shadowMesh;
    /// The shadow it casts, in the list's groundShadows, if any.
    std::optional<std::size_t> shadow;
};

struct WorldShapedMesh {
    /// Shared with the component that shows it.
    std::shared_ptr<const ShapedMesh> mesh;
    Mat4 transform;
    Material material;
    /// Behind everything else, never in front (see ShapedMeshRenderer).
    bool stillBackdrop = false;
};

struct WorldGroundShadow {
    /// The point on the ground below the caster's origin.
    Vec3 ground;
    /// The ground's rectangle (x and z, lowest then highest): beyond it there is no ground.
    Vec2 low{-1e30f, -1e30f}, high{1e30f, 1e30f};
    /// Faded for the caster's height above the ground, 0..1.
    float opacity = 0.5f;
    /// Black for a shadow.
    Color color{0, 0, 0, 1};
};

struct WorldShadow {
    /// The point on the ground it lies on.
    Vec3 ground;
    float radius = 1;
    /// At its centre, 0..1.
    float opacity = 0.5f;
    Color color{0, 0, 0, 1};
};

struct WorldParticle {
    Vec3 position;
    /// Edge length, world units.
    float size = 0.25f;
    Color color{1, 1, 1, 1};
    /// Turn about the view axis, degrees.
    float rotationDegrees = 0;
};

struct GroundHit {
    Vec3 point;
    /// The rectangle of ground (x and z, lowest then highest) that the point lies in.
    Vec2 low{-1e30f, -1e30f}, high{1e30f, 1e30f};
};

/// The first solid ground straight below `from` within `reach` world units, or nothing.
using GroundProbe = std::function<std::optional<GroundHit>(const Vec3& from, float reach)>;

class WorldList {
  public:
    /// How far below its object a shadow still finds ground, world units.
    static constexpr float kShadowReach = 60;

    /// Replaces the lists with what `scene` shows now. `ground` places the shadows; without one
    /// they lie at their objects' height.
    void Build(const Scene& scene, const GroundProbe& ground = {});
    void Clear();

    /// None when the scene has no active camera: there is no world to draw, and the UI stands on
    /// `backdrop`.
    std::optional<WorldView> view;
    Color backdrop{0.05f, 0.045f, 0.08f, 1};
    /// None when the scene has no active environment: the renderer's own light.
    std::optional<WorldLight> light;
    std::vector<WorldMesh> meshes;
    std::vector<WorldSkinnedMesh> skinnedMeshes;
    std::vector<WorldShapedMesh> shapedMeshes;
    /// The poses of the skinned meshes, one after another: one buffer that keeps its room from
    /// frame to frame, so that posing the figures allocates nothing.
    std::vector<float> skinRows;
    std::vector<WorldShadow> shadows;
    std::vector<WorldGroundShadow> groundShadows;
    std::vector<WorldParticle> particles;

    /// For the elements as they add themselves: the ground below `from`, or `from` itself on a ground
    /// without edges.
    GroundHit GroundBelow(const Vec3& from) const;

  private:
    const GroundProbe* ground_ = nullptr;
};

} // namespace gh
