#pragma once
// The six planes of a camera's view volume, and whether a box lies inside them.
//
//   auto planes = kiln::CalculateFrustumPlanes(*camera);
//   if (kiln::TestPlanesAABB(planes, bounds)) ...   // at least partly visible
//
// Planes face inwards: a point p is inside a plane when dot(normal, p) + distance >= 0.
// Order: left, right, bottom, top, near, far.
#include <array>

#include "kiln/core/Bounds.h"
#include "kiln/core/Math.h"

namespace kiln {

class Camera;

struct Plane {
    Vector3 normal{0, 1, 0};
    float distance = 0;
    float GetDistanceToPoint(const Vector3& p) const { return glm::dot(normal, p) + distance; }
};

using FrustumPlanes = std::array<Plane, 6>;

// The planes of a view-projection matrix (clip space -w <= x, y, z <= w), normalised.
FrustumPlanes CalculateFrustumPlanes(const Matrix4& viewProjection);
FrustumPlanes CalculateFrustumPlanes(const Camera& camera);
// True unless the box lies wholly on the outer side of one of the planes (a box that
// straddles the corner outside two planes at once still counts as visible).
bool TestPlanesAABB(const FrustumPlanes& planes, const Bounds& bounds);

}  // namespace kiln
