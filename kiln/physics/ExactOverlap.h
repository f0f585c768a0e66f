#pragma once
// Exact overlap tests for boxes and spheres (internal to kiln/physics).
// Bullet rounds shapes by their collision margins; these tests do not, so a box and a
// sphere touch exactly when their true shapes do. "Touching" includes a gap of up to
// `tolerance`, which absorbs float rounding at exact contact.
#include "kiln/core/Math.h"

namespace kiln::physics_detail {

struct OrientedBox {
    Vector3 center;
    Quaternion rotation;
    Vector3 half;
};

struct Ball {
    Vector3 center;
    float radius;
};

bool Overlaps(const Ball& a, const Ball& b, float tolerance);
bool Overlaps(const OrientedBox& box, const Ball& ball, float tolerance);
// Separating-axis test over the 15 axes of two boxes.
bool Overlaps(const OrientedBox& a, const OrientedBox& b, float tolerance);

}  // namespace kiln::physics_detail
