#include "platform/core/Math.h"

namespace gh {
namespace {

/// acos of x in [0, 1] from + and * alone (Abramowitz and Stegun 4.4.46, error below 2e-8): libm's
/// acos rounds differently on different CPUs, and the poses, which the hit volumes follow, must
/// come out the same on every one of them.
float AcosOfNonNegative(float x) {
    const double v = x;
    const double poly =
        1.5707963050 +
        v * (-0.2145988016 +
             v * (0.0889789874 +
                  v * (-0.0501743046 +
                       v * (0.0308918810 + v * (-0.0170881256 + v * (0.0066700901 + v * -0.0012624911))))));
    return static_cast<float>(std::sqrt(1.0 - v) * poly);
}

} // namespace

Quat Slerp(const Quat& a, const Quat& b, float t) {
    float cosHalf = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    Quat end = b;
    if (cosHalf < 0) { // take the short way round
        cosHalf = -cosHalf;
        end = {-b.w, -b.x, -b.y, -b.z};
    }
    float wa = 1 - t, wb = t;
    if (cosHalf < 0.9995f) {
        float half = AcosOfNonNegative(cosHalf);
        float sinHalf = std::sin(half);
        wa = std::sin((1 - t) * half) / sinHalf;
        wb = std::sin(t * half) / sinHalf;
    }
    Quat q{a.w * wa + end.w * wb, a.x * wa + end.x * wb, a.y * wa + end.y * wb, a.z * wa + end.z * wb};
    float len = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    return {q.w / len, q.x / len, q.y / len, q.z / len};
}

} // namespace gh
