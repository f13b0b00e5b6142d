#include "platform/core/Math.h"

namespace gh {

Quat Slerp(const Quat& a, const Quat& b, float t) {
    float cosHalf = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    Quat end = b;
    if (cosHalf < 0) { // take the short way round
        cosHalf = -cosHalf;
        end = {-b.w, -b.x, -b.y, -b.z};
    }
    float wa = 1 - t, wb = t;
    if (cosHalf < 0.9995f) {
        float half = std::acos(cosHalf);
        float sinHalf = std::sin(half);
        wa = std::sin((1 - t) * half) / sinHalf;
        wb = std::sin(t * half) / sinHalf;
    }
    Quat q{a.w * wa + end.w * wb, a.x * wa + end.x * wb, a.y * wa + end.y * wb, a.z * wa + end.z * wb};
    float len = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    return {q.w / len, q.x / len, q.y / len, q.z / len};
}

} // namespace gh
