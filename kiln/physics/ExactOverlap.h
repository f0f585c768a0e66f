#pragma once
// Exact overlap tests for boxes and spheres (internal to kiln/physics).
// Bullet rounds shapes by their collision margins; these tests do not, so a box and a
// sphere touch exactly when their true shapes do. "Touching" includes a gap of up to
// `tolerance`, which absorbs float rounding at exact contact.
#include <cmath>

#include "kiln/core/Math.h"

namespace kiln::physics_detail {

struct OrientedBox {
    Vector3 center;
    glm::mat3 axes;  // columns: the box's local x, y, z in world space
    Vector3 half;
};

struct Ball {
    Vector3 center;
    float radius;
};

// A box whose axes are the world's (most trigger cubes): no rotation to undo.
inline bool OverlapsAligned(const Vector3& boxCenter, const Vector3& half, const Ball& ball,
                            float tolerance) {
    const Vector3 local = ball.center - boxCenter;
    const Vector3 gap = local - glm::clamp(local, -half, half);
    const float reach = ball.radius + tolerance;
    return glm::dot(gap, gap) <= reach * reach;
}

// Separating-axis test over the 15 axes when both are boxes.
inline bool Overlaps(const Ball& a, const Ball& b, float tolerance) {
    const float reach = a.radius + b.radius + tolerance;
    const Vector3 d = a.center - b.center;
    return glm::dot(d, d) <= reach * reach;
}

inline bool Overlaps(const OrientedBox& box, const Ball& ball, float tolerance) {
    // Work in the box's frame, where it is axis-aligned.
    const Vector3 d = ball.center - box.center;
    const Vector3 local(glm::dot(box.axes[0], d), glm::dot(box.axes[1], d),
                        glm::dot(box.axes[2], d));
    const Vector3 gap = local - glm::clamp(local, -box.half, box.half);
    const float reach = ball.radius + tolerance;
    return glm::dot(gap, gap) <= reach * reach;
}

inline bool Overlaps(const OrientedBox& a, const OrientedBox& b, float tolerance) {
    const Vector3 t = b.center - a.center;
    const Vector3 axesA[3] = {a.axes[0], a.axes[1], a.axes[2]};
    const Vector3 axesB[3] = {b.axes[0], b.axes[1], b.axes[2]};

    auto separated = [&](const Vector3& axis) {
        const float len2 = glm::dot(axis, axis);
        if (len2 < 1e-10f) return false;  // parallel edges: covered by the face axes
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
        for (int j = 0; j < 3; ++j) {
            if (separated(glm::cross(axesA[i], axesB[j]))) return false;
        }
    }
    return true;
}

}  // namespace kiln::physics_detail
