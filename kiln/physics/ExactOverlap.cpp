/*
 * Tests pairs of balls and oriented boxes for contact without keeping any state. Each test widens
 * the allowed distance by the tolerance and counts exact contact as overlap.
 */
#include "kiln/physics/ExactOverlap.h"

#include <cmath>

namespace kiln::physics_detail {

bool Overlaps(const Ball& a, const Ball& b, float tolerance) {
    const float reach = a.radius + b.radius + tolerance;
    const Vector3 d = a.center - b.center;
    // Comparing squares avoids a root, but relies on reach not being negative.
    return glm::dot(d, d) <= reach * reach;
}

bool Overlaps(const OrientedBox& box, const Ball& ball, float tolerance) {
    // Work in the box's frame, where it is axis-aligned.
    const Vector3 local = glm::inverse(box.rotation) * (ball.center - box.center);
    // A ball centre inside the box clamps to itself, giving distance zero. With half extents of 1,
    // a centre at (3, 0, 0) clamps to (1, 0, 0), so a radius of 2 just touches.
    const Vector3 nearest = glm::clamp(local, -box.half, box.half);
    const Vector3 d = local - nearest;
    const float reach = ball.radius + tolerance;
    return glm::dot(d, d) <= reach * reach;
}

bool Overlaps(const OrientedBox& a, const OrientedBox& b, float tolerance) {
    const glm::mat3 ra = glm::mat3_cast(a.rotation);
    const glm::mat3 rb = glm::mat3_cast(b.rotation);
    const Vector3 t = b.center - a.center;
    Vector3 axesA[3] = {ra[0], ra[1], ra[2]};
    Vector3 axesB[3] = {rb[0], rb[1], rb[2]};

    auto separated = [&](const Vector3& axis) {
        const float len2 = glm::dot(axis, axis);
        if (len2 < 1e-10f) return false;  // parallel edges: covered by the face axes
        // Unit length makes the projections and the tolerance real distances.
        const Vector3 n = axis / std::sqrt(len2);
        float projA = 0, projB = 0;
        for (int i = 0; i < 3; ++i) {
            projA += a.half[i] * std::fabs(glm::dot(axesA[i], n));
            projB += b.half[i] * std::fabs(glm::dot(axesB[i], n));
        }
        return std::fabs(glm::dot(t, n)) > projA + projB + tolerance;
    };

    for (int i = 0; i < 3; ++i) {
        if (separated(axesA[i]) || separated(axesB[i])) return false;
    }
    for (int i = 0; i < 3; ++i) {
        // Face axes alone miss boxes that are apart only edge to edge; the cross products cover
        // those.
        for (int j = 0; j < 3; ++j) {
            if (separated(glm::cross(axesA[i], axesB[j]))) return false;
        }
    }
    return true;
}

}  // namespace kiln::physics_detail
