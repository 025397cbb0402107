/*
 * Builds, combines, inverts and decomposes 2D affine maps.
 */
#include "engine/Math.h"

namespace Eng {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
}

Affine Affine::TRS(Vec2 t, float degrees, Vec2 s) {
    Affine m;
    // Skipping the trigonometry keeps b and c at exactly 0 for unrotated maps.
    if (degrees == 0) {
        m.a = s.x;
        m.d = s.y;
    } else {
        const float r = degrees * kDegToRad;
        const float cs = std::cos(r), sn = std::sin(r);
        m.a = cs * s.x;
        m.b = sn * s.x;
        m.c = -sn * s.y;
        m.d = cs * s.y;
    }
    m.tx = t.x;
    m.ty = t.y;
    return m;
}

Affine Affine::operator*(const Affine& o) const {
    Affine m;
    m.a = a * o.a + c * o.b;
    m.b = b * o.a + d * o.b;
    m.c = a * o.c + c * o.d;
    m.d = b * o.c + d * o.d;
    m.tx = a * o.tx + c * o.ty + tx;
    m.ty = b * o.tx + d * o.ty + ty;
    return m;
}

Affine Affine::Inverse() const {
    const float det = Determinant();
    if (det == 0 || !std::isfinite(det)) return Affine{};
    const float inv = 1.0f / det;
    Affine m;
    m.a = d * inv;
    m.b = -b * inv;
    m.c = -c * inv;
    m.d = a * inv;
    // Uses the inverted linear part, so m.a to m.d must be set first.
    m.tx = -(m.a * tx + m.c * ty);
    m.ty = -(m.b * tx + m.d * ty);
    return m;
}

float Affine::RotationDegrees() const {
    // A negative a with b at 0 is a half turn and still goes through atan2.
    if (b == 0 && a >= 0) return 0;
    return std::atan2(b, a) / kDegToRad;
}

float Affine::ScaleY() const {
    const float sx = ScaleX();
    // The determinant carries the sign: scales 2 and -3 give -6 / 2 = -3.
    return sx == 0 ? std::sqrt(c * c + d * d) : Determinant() / sx;
}

}  // namespace Eng
