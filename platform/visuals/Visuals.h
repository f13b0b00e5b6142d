// What the renderer draws, as data on scene objects:
//
//   MeshRenderer - a generated primitive (box, sphere, capsule, cylinder, plane) with a material
//   Camera       - the viewpoint; the renderer uses the first active one
//   Environment  - the scene's sky, light, ambient and fog
//   GroundShadow - the shadow its object's skinned meshes cast on the ground along the scene's light
//   LightPool    - a soft disc of light lying at its object's place (a lit spot on the ground)
//   WorldElement - what a component that shows in the world adds to the world list (WorldList.h)
//
// Hidden objects (inactive) are not drawn; a MeshRenderer can also be switched off.
#pragma once

#include "platform/core/Mat4.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace gh {

class WorldList;

/// A component that shows in the world: the world list asks each one switched on, on an active
/// object, what it shows.
class WorldElement {
  public:
    /// Adds what it shows to `list`; `world` is its object's world matrix as drawn (a pose hold
    /// included).
    virtual void AddTo(WorldList& list, const Mat4& world) const = 0;

  protected:
    ~WorldElement() = default;
};

enum class MeshShape { Box, Sphere, Capsule, Cylinder, Plane };

struct Material {
    Color color{0.8f, 0.8f, 0.8f, 1};
    Color emissive{0, 0, 0, 1};
    /// 0 = matt, 1 = shiny (highlight strength).
    float shininess = 0.2f;
    /// Light added where the surface turns away from the camera: a rim that lifts a figure off
    /// what is behind it.
    Color rim{0, 0, 0, 1};
};

class MeshRenderer final : public Component, public WorldElement {
  public:
    MeshRenderer() = default;
    MeshRenderer(MeshShape s, const Vec3& sz, const Material& m) : shape(s), size(sz), material(m) {}
    void AddTo(WorldList& list, const Mat4& world) const override;

    MeshShape shape = MeshShape::Box;
    /// Box: full extents. Sphere: diameter in x. Capsule/Cylinder: diameter in x, height in y. Plane: x by z.
    Vec3 size{1, 1, 1};
    /// Offset of the mesh's centre in the object's local space.
    Vec3 offset;
    Material material;
};

class Camera final : public Component {
  public:
    float fieldOfView = 50; // vertical, degrees
    float nearPlane = 0.3f;
    float farPlane = 1000;
    /// Added to the position for drawing only (a shake); the transform keeps its place.
    Vec3 viewOffset;
};

class Environment final : public Component {
  public:
    Color skyTop{0.25f, 0.35f, 0.6f, 1};
    Color skyBottom{0.75f, 0.7f, 0.65f, 1};
    Vec3 lightDirection{-0.4f, -1, 0.5f}; // direction the light travels
    Color lightColor{1, 0.95f, 0.85f, 1};
    Color ambient{0.35f, 0.35f, 0.4f, 1};
    Color fogColor{0.6f, 0.6f, 0.65f, 1};
    float fogDensity = 0.004f;
};

/// The skinned meshes of its object and of the objects under it cast one shadow along the scene's
/// light, on the first solid ground below its object's origin (at the origin's height where there
/// is none) and not beyond that ground's edges. It fades as its object rises, and is gone at
/// `fadeHeight` above the ground.
class GroundShadow final : public Component {
  public:
    float opacity = 0.5f;
    float fadeHeight = 5;
};

/// Lies level at its object's place (set it on the ground it lights), strongest at its middle and
/// falling off softly to its edge. Its colour is laid over what it lies on, as much as its alpha
/// says: on dark ground, as a lamp's pool is seen at night, it reads as light.
class LightPool final : public Component, public WorldElement {
  public:
    void AddTo(WorldList& list, const Mat4& world) const override;

    float radius = 2;
    /// At its centre; the alpha is how strongly it lights what it lies on.
    Color color{1, 0.9f, 0.7f, 0.5f};
};

} // namespace gh
