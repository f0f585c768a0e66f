#pragma once
// A half-line in world space: cameras make them from screen points, physics casts them.
#include "kiln/core/Math.h"

namespace kiln {

struct Ray {
    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};  // unit length

    Ray() = default;
    Ray(const Vector3& origin_, const Vector3& direction_)
        : origin(origin_), direction(glm::normalize(direction_)) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace kiln
