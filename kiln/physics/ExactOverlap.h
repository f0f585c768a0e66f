#pragma once
// Exact overlap tests for boxes, spheres and capsules (internal to kiln/physics).
// Bullet rounds boxes by their collision margins; these tests do not, so two shapes
// touch exactly when their true shapes do. "Touching" includes a gap of up to
// `tolerance`, which absorbs float rounding at exact contact.
#include <algorithm>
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

// The points within `radius` of the segment from `a` to `b`.
struct Capsule {
    Vector3 a, b;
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

// Two boxes with the world's axes: the separating-axis test below, whose only axes are
// then the world's, with the same sums.
inline bool OverlapsAligned(const Vector3& centerA, const Vector3& halfA, const Vector3& centerB,
                            const Vector3& halfB, float tolerance) {
    const Vector3 t = glm::abs(centerB - centerA);
    for (int i = 0; i < 3; ++i)
        if (t[i] > halfA[i] + halfB[i] + tolerance) return false;
    return true;
}

// Separating-axis test over the 15 axes when both are boxes.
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

// Squared distance from `p` to the segment a-b.
inline float SegmentPointDistance2(const Vector3& a, const Vector3& b, const Vector3& p) {
    const Vector3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0 ? glm::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const Vector3 d = p - (a + ab * t);
    return glm::dot(d, d);
}

// Squared distance between the segments p0-p1 and q0-q1 (closest points by the
// clamped solution of the two-parameter least squares, parallel ones included).
inline float SegmentSegmentDistance2(const Vector3& p0, const Vector3& p1, const Vector3& q0,
                                     const Vector3& q1) {
    const Vector3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    if (a <= 0 && e <= 0) return glm::dot(r, r);
    if (a <= 0) return SegmentPointDistance2(q0, q1, p0);
    if (e <= 0) return SegmentPointDistance2(p0, p1, q0);
    const float c = glm::dot(d1, r), b = glm::dot(d1, d2);
    const float denom = a * e - b * b;
    // Parallel segments: any s will do, the clamps below find the nearest pair for it.
    float s = denom > 1e-12f * a * e ? glm::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
    float t = (b * s + f) / e;
    if (t < 0) {
        t = 0;
        s = glm::clamp(-c / a, 0.0f, 1.0f);
    } else if (t > 1) {
        t = 1;
        s = glm::clamp((b - c) / a, 0.0f, 1.0f);
    }
    const Vector3 d = (p0 + d1 * s) - (q0 + d2 * t);
    return glm::dot(d, d);
}

// Squared distance from the segment a-b to the box [-half, half], both in the box's frame.
// Along the segment the squared distance is convex and, between the points where the
// segment crosses a face plane, a quadratic: the least of each piece's minima is exact.
// Stops early once it is sure the distance is at most `enough` (squared).
inline float SegmentBoxDistance2(const Vector3& a, const Vector3& b, const Vector3& half,
                                 float enough = 0) {
    const Vector3 d = b - a;
    auto at = [&](float t) {
        const Vector3 p = a + d * t;
        const Vector3 gap = p - glm::clamp(p, -half, half);
        return glm::dot(gap, gap);
    };
    // Most touching capsules touch at an end.
    float best = std::min(at(0), at(1));
    if (best <= enough) return best;
    // 0, the crossings inside (0, 1) in order (a handful: insertion sort), then 1.
    float cuts[8];
    int n = 0;
    cuts[n++] = 0;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) continue;
        for (const float plane : {-half[i], half[i]}) {
            const float t = (plane - a[i]) / d[i];
            if (!(t > 0 && t < 1)) continue;
            int k = n++;
            for (; k > 1 && cuts[k - 1] > t; --k)
                cuts[k] = cuts[k - 1];
            cuts[k] = t;
        }
    }
    cuts[n++] = 1;
    for (int k = 0; k + 1 < n; ++k) {
        const float t0 = cuts[k], t1 = cuts[k + 1];
        if (!(t1 > t0)) continue;
        // Which side of each slab the piece lies on decides its quadratic A t^2 + B t + C.
        const Vector3 mid = a + d * (0.5f * (t0 + t1));
        float qa = 0, qb = 0;
        for (int i = 0; i < 3; ++i) {
            float offset;
            if (mid[i] > half[i])
                offset = a[i] - half[i];
            else if (mid[i] < -half[i])
                offset = a[i] + half[i];
            else
                continue;
            qa += d[i] * d[i];
            qb += 2 * offset * d[i];
        }
        const float t = qa > 0 ? glm::clamp(-qb / (2 * qa), t0, t1) : t0;
        best = std::min(best, at(t));
        if (best <= enough) break;
    }
    return best;
}

// Whether the segment a-b comes within `reach` of the box [-half, half], in its frame.
inline bool SegmentNearBox(const Vector3& a, const Vector3& b, const Vector3& half, float reach) {
    for (int i = 0; i < 3; ++i) {  // apart along one of the box's axes: no need to look closer
        if (std::min(a[i], b[i]) > half[i] + reach || std::max(a[i], b[i]) < -half[i] - reach)
            return false;
    }
    return SegmentBoxDistance2(a, b, half, reach * reach) <= reach * reach;
}

inline bool Overlaps(const Capsule& capsule, const Ball& ball, float tolerance) {
    const float reach = capsule.radius + ball.radius + tolerance;
    return SegmentPointDistance2(capsule.a, capsule.b, ball.center) <= reach * reach;
}

inline bool Overlaps(const Capsule& p, const Capsule& q, float tolerance) {
    const float reach = p.radius + q.radius + tolerance;
    return SegmentSegmentDistance2(p.a, p.b, q.a, q.b) <= reach * reach;
}

inline bool Overlaps(const OrientedBox& box, const Capsule& capsule, float tolerance) {
    auto local = [&](const Vector3& p) {
        const Vector3 d = p - box.center;
        return Vector3(glm::dot(box.axes[0], d), glm::dot(box.axes[1], d),
                       glm::dot(box.axes[2], d));
    };
    return SegmentNearBox(local(capsule.a), local(capsule.b), box.half, capsule.radius + tolerance);
}

// A box whose axes are the world's.
inline bool OverlapsAligned(const Vector3& boxCenter, const Vector3& half, const Capsule& capsule,
                            float tolerance) {
    return SegmentNearBox(capsule.a - boxCenter, capsule.b - boxCenter, half,
                          capsule.radius + tolerance);
}

}  // namespace kiln::physics_detail
