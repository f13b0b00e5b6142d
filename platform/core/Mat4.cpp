/*
 * Builds the column-vector matrices that take a point from object space to world, view and clip
 * space, and the 3x3 for its normals. The builders start from the identity that a fresh Mat4 holds
 * and write just the cells that differ, except the projection, which clears it first. Products
 * apply the right-hand matrix first, so a chain reads projection * view * model.
 */
#include "platform/core/Mat4.h"

#include <cmath>

namespace gh {

Mat4 Mat4::Compose(const Vec3& position, const Quat& rotation, const Vec3& scale) {
    Mat4 r;
    // Each axis is scaled before it is rotated, so scale acts along the object's own axes.
    const Vec3 axes[3] = {rotation.Rotate({scale.x, 0, 0}), rotation.Rotate({0, scale.y, 0}),
                          rotation.Rotate({0, 0, scale.z})};
    for (int c = 0; c < 3; ++c) {
        r.at(0, c) = axes[c].x;
        r.at(1, c) = axes[c].y;
        r.at(2, c) = axes[c].z;
    }
    r.at(0, 3) = position.x;
    r.at(1, 3) = position.y;
    r.at(2, 3) = position.z;
    return r;
}

Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    float f = 1.0f / std::tan(fovYDegrees * kDegToRad * 0.5f);
    Mat4 r;
    // The identity's 1 at (3, 3) must go, or w would be 1 - z instead of -z.
    r.m.fill(0);
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    r.at(2, 2) = (farPlane + nearPlane) / (nearPlane - farPlane);
    // With planes 1 and 3 the row is (-2, -3): z = -1 gives -1/1 = -1, z = -3 gives 3/3 = 1.
    r.at(2, 3) = 2 * farPlane * nearPlane / (nearPlane - farPlane);
    r.at(3, 2) = -1;
    return r;
}

Mat4 Mat4::View(const Vec3& position, const Quat& rotation) {
    // Rows of the inverse rotation are the camera's axes in world space; Z is mirrored.
    Quat inv = rotation.Conjugate();
    Mat4 r;
    for (int c = 0; c < 3; ++c) {
        Vec3 unit{c == 0 ? 1.0f : 0.0f, c == 1 ? 1.0f : 0.0f, c == 2 ? 1.0f : 0.0f};
        Vec3 col = inv.Rotate(unit);
        r.at(0, c) = col.x;
        r.at(1, c) = col.y;
        r.at(2, c) = -col.z;
    }
    // The camera's own position must land on the origin; z is negated below to match the mirrored
    // row.
    Vec3 t = inv.Rotate(-position);
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = -t.z;
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += at(row, k) * o.at(k, c);
            r.at(row, c) = sum;
        }
    return r;
}

Vec3 Mat4::TransformPoint(const Vec3& p) const {
    // Takes w as 1 and never divides by it, so a projection's result would lack the perspective
    // divide.
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

float Mat4::Determinant3() const {
    return at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) -
           at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
           at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
}

std::array<float, 9> NormalMatrix(const Mat4& model) {
    // The cofactor matrix is the inverse transpose times the determinant; its sign is put
    // right so that a mirroring model does not turn normals inward.
    auto a = [&](int r, int c) { return model.at(r, c); };
    float sign = model.Determinant3() < 0 ? -1.0f : 1.0f;
    std::array<float, 9> n{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Cyclic indices build in the cofactor's alternating sign. Nothing is divided, so
            // scale (2, 1, 0) still yields the finite diagonal (0, 0, 2).
            int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            n[static_cast<std::size_t>(c * 3 + r)] = sign * (a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1));
        }
    return n;
}

} // namespace gh
