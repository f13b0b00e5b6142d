// Matrices for drawing: a 4x4 transform in GL's column-major layout and the camera's.
//
//   Mat4::Compose       - translation * rotation * scale (an object's model matrix)
//   Mat4::Perspective   - GL clip space from a view space that looks down -Z
//   Mat4::View          - world to GL view space for a camera that looks along its own +Z
//   NormalMatrix        - the matrix that carries normals through a model matrix
#pragma once

#include <array>

#include "platform/core/Math.h"

namespace gh {

struct Mat4 {
    /// m[column * 4 + row].
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 Identity() { return {}; }
    static Mat4 Compose(const Vec3& position, const Quat& rotation, const Vec3& scale);
    /// `fovYDegrees` is the full vertical angle; `aspect` width over height; planes in world units.
    static Mat4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    /// The camera's frame is +X right, +Y up, +Z forward (a left-handed view); GL's view space
    /// looks down -Z, so the view mirrors Z, which turns on-screen winding round.
    static Mat4 View(const Vec3& position, const Quat& rotation);

    float& at(int row, int column) { return m[static_cast<std::size_t>(column * 4 + row)]; }
    float at(int row, int column) const { return m[static_cast<std::size_t>(column * 4 + row)]; }

    Mat4 operator*(const Mat4& o) const;
    Vec3 TransformPoint(const Vec3& p) const;
    /// Determinant of the upper 3x3: negative when the transform mirrors.
    float Determinant3() const;
};

/// Column-major 3x3 for normals: the inverse transpose of the model's upper 3x3, up to a
/// positive factor (normals are renormalised after it).
std::array<float, 9> NormalMatrix(const Mat4& model);

} // namespace gh
