// Small value types for positions, rotations, colours and screen rectangles.
//
//   Vec2  - a 2-vector (screen layout: anchors, pivots, reference pixels)
//   Vec3  - a 3-vector (world units)
//   Quat  - a unit quaternion rotation; FromEuler takes degrees, as authored content does
//   Color - linear RGBA, 0..1
//   Rect  - a screen-space rectangle in pixels
#pragma once

#include <cmath>

namespace gh {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDegToRad = 0.017453292f;

struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float ax, float ay) : x(ax), y(ay) {}
    constexpr bool operator==(const Vec2&) const = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
    constexpr Vec3& operator-=(const Vec3& o) { return *this = *this - o; }
    constexpr Vec3& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vec3&) const = default;

    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
};

constexpr Vec3 operator*(float s, const Vec3& v) {
    return v * s;
}
constexpr float Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(const Vec3& v) {
    return std::sqrt(Dot(v, v));
}
inline Vec3 Normalized(const Vec3& v) {
    float len = Length(v);
    return len > 1e-8f ? v / len : Vec3{};
}
constexpr Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * t;
}

struct Quat {
    float w = 1, x = 0, y = 0, z = 0;

    constexpr Quat() = default;
    constexpr Quat(float aw, float ax, float ay, float az) : w(aw), x(ax), y(ay), z(az) {}

    static constexpr Quat Identity() { return {}; }
    /// Rotation about a unit axis by an angle in radians.
    static Quat AxisAngle(const Vec3& axis, float radians) {
        float s = std::sin(radians * 0.5f);
        return {std::cos(radians * 0.5f), axis.x * s, axis.y * s, axis.z * s};
    }
    /// Euler angles in degrees, applied Z, then X, then Y (the authoring convention).
    static Quat FromEuler(float xDeg, float yDeg, float zDeg) {
        return AxisAngle({0, 1, 0}, yDeg * kDegToRad) * AxisAngle({1, 0, 0}, xDeg * kDegToRad) *
               AxisAngle({0, 0, 1}, zDeg * kDegToRad);
    }

    constexpr Quat operator*(const Quat& o) const {
        return {w * o.w - x * o.x - y * o.y - z * o.z, w * o.x + x * o.w + y * o.z - z * o.y,
                w * o.y - x * o.z + y * o.w + z * o.x, w * o.z + x * o.y - y * o.x + z * o.w};
    }
    constexpr Quat Conjugate() const { return {w, -x, -y, -z}; }
    constexpr Vec3 Rotate(const Vec3& v) const {
        Vec3 u{x, y, z};
        Vec3 t = Cross(u, v) * 2.0f;
        return v + t * w + Cross(u, t);
    }
    constexpr bool operator==(const Quat&) const = default;
};

/// Spherical interpolation between two rotations, t in 0..1.
Quat Slerp(const Quat& a, const Quat& b, float t);

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
};

/// Every channel, opacity included, from `a` towards `b` by t in 0..1.
constexpr Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    constexpr bool Contains(float px, float py) const {
        return px >= x && py >= y && px < x + w && py < y + h;
    }
    constexpr bool operator==(const Rect&) const = default;
};

} // namespace gh
