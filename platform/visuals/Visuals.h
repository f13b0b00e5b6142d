// What the renderer draws, as data on scene objects:
//
//   MeshRenderer - a generated primitive (box, sphere, capsule, cylinder, plane) with a material
//   Camera       - the viewpoint; the renderer uses the first active one
//   Environment  - the scene's sky, light, ambient and fog
//   BlobShadow   - a soft dark disc on the ground under its object
//
// Hidden objects (inactive) are not drawn; a MeshRenderer can also be switched off.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace gh {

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

class MeshRenderer final : public Component {
  public:
    MeshRenderer() = default;
    MeshRenderer(MeshShape s, const Vec3& sz, const Material& m) : shape(s), size(sz), material(m) {}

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

class BlobShadow final : public Component {
  public:
    float radius = 1.2f;
    float opacity = 0.45f;
};

} // namespace gh
