/*
 * Converts between Euler degrees, directions and quaternions, and adds a few scalar helpers. Euler
 * and ToEuler must keep the same rotation order, since one undoes the other up to equivalent
 * angles; ToEuler passes its results through WrapDegrees.
 */
#include "kiln/core/Math.h"

#include <limits>

#include <cmath>

namespace kiln::math {

Quaternion Euler(const Vector3& d) {
    const Quaternion qy = glm::angleAxis(d.y * kDeg2Rad, Vector3(0, 1, 0));
    const Quaternion qx = glm::angleAxis(d.x * kDeg2Rad, Vector3(1, 0, 0));
    const Quaternion qz = glm::angleAxis(d.z * kDeg2Rad, Vector3(0, 0, 1));
    // The rightmost factor acts first, so z is applied, then x, then y.
    return qy * qx * qz;
}

float WrapDegrees(float degrees) {
    // fmod keeps the sign of its input: -450 gives -90, which the next step turns into 270.
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f - 1e-4f) r = 0.0f;  // keep 359.99997 from showing up as "360"
    return r;
}

Vector3 ToEuler(const Quaternion& qIn) {
    // Decompose R = Ry * Rx * Rz. With m = rotation matrix (column major in GLM):
    // m[2][1] (row 1, col 2) = -sin(x).
    const Quaternion q = glm::normalize(qIn);
    const glm::mat3 m = glm::mat3_cast(q);
    const float sx = -m[2][1];
    float x, y, z;
    // Near x = ±90 degrees cos(x) is almost zero, so the matrix entries used for y and z below
    // would be mostly rounding noise.
    if (std::fabs(sx) > 0.99999f) {
        // Gimbal lock: fold z into y.
        x = sx > 0 ? kPi / 2 : -kPi / 2;
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    } else {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    }
    return {WrapDegrees(x * kRad2Deg), WrapDegrees(y * kRad2Deg), WrapDegrees(z * kRad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return Quaternion(1, 0, 0, 0);
    const Vector3 f = forward / len;
    // The operand order sets the handedness: up (0,1,0) and forward (0,0,1) give right (1,0,0).
    Vector3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Forward is parallel to up: pick any perpendicular right.
        r = glm::cross(Vector3(0, 0, 1), f);
        // Reached when forward also lies along z, which makes the previous cross product vanish
        // too.
        if (glm::length(r) < 1e-6f) r = glm::cross(Vector3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

int SaturatingAdd(int a, int b) {
    int sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // A sum overflows only when both operands have the same sign, so the sign of b tells which
    // limit was passed.
    return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

float MoveTowards(float current, float target, float maxDelta) {
    // Returning the target itself prevents overshoot: from 0 to 10 in steps of 3 gives 3, 6, 9,
    // 10.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

bool Approximately(float a, float b, float epsilon) {
    return std::fabs(a - b) <= epsilon;
}

}  // namespace kiln::math
