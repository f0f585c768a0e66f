/*
 * Turns a view-projection matrix into six inward-facing planes and rejects boxes lying wholly
 * behind any one of them. The camera overload only supplies the matrix.
 */
#include "kiln/render/Frustum.h"

#include "kiln/render/Camera.h"

namespace kiln {

FrustumPlanes CalculateFrustumPlanes(const Matrix4& vp) {
    // glm indexes columns first, so vp[c][r] over c gathers row r. Clip x >= -w becomes dot(row3 +
    // row0, p) >= 0, the left plane.
    const Vector4 row0(vp[0][0], vp[1][0], vp[2][0], vp[3][0]);
    const Vector4 row1(vp[0][1], vp[1][1], vp[2][1], vp[3][1]);
    const Vector4 row2(vp[0][2], vp[1][2], vp[2][2], vp[3][2]);
    const Vector4 row3(vp[0][3], vp[1][3], vp[2][3], vp[3][3]);
    const Vector4 raw[6] = {row3 + row0, row3 - row0, row3 + row1,
                            row3 - row1, row3 + row2, row3 - row2};
    FrustumPlanes planes;
    for (int i = 0; i < 6; ++i) {
        const float len = glm::length(Vector3(raw[i]));
        const Vector4 p = len > 0 ? raw[i] / len : raw[i];
        planes[i] = Plane{Vector3(p), p.w};
    }
    return planes;
}

FrustumPlanes CalculateFrustumPlanes(const Camera& camera) {
    return CalculateFrustumPlanes(camera.viewProjectionMatrix());
}

bool TestPlanesAABB(const FrustumPlanes& planes, const Bounds& bounds) {
    for (const Plane& plane : planes) {
        // The box corner furthest along the plane's normal: if even that is outside, the
        // whole box is.
        const Vector3 extent = bounds.extents * glm::abs(plane.normal);
        // With extents (1, 2, 3) and normal (1, 0, 0) reach is 1, so a centre at -0.5 passes.
        const float reach = extent.x + extent.y + extent.z;
        if (plane.GetDistanceToPoint(bounds.center) + reach < 0) return false;
    }
    return true;
}

}  // namespace kiln
