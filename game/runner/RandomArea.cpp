/*
 * Draws each position afresh from kiln::Random and the object's current transform, keeping nothing
 * between calls. RandomArea turns its offset with the object, while DebugShowPoint adds its offset
 * without turning it.
 */
#include "game/runner/RandomArea.h"

#include <algorithm>

#include "kiln/core/Random.h"
#include "kiln/core/Transform.h"

namespace meltrun {

using kiln::Random;
using kiln::Vector3;

void RandomArea::DeclareFields(kiln::FieldTable<RandomArea>& f) {
    f.Add("type", &RandomArea::type).Add("Color", &RandomArea::Color);
}

Vector3 RandomArea::GetPosition() const {
    const kiln::Transform* t = transform();
    const Vector3 scale = t->localScale();
    switch (type) {
        case _AreaType::Square: {
            // A scale of (2, 1, 3) gives a rectangle of 4 by 6 around the object, turned with it.
            const Vector3 offset(Random::Range(-scale.x, scale.x), 0,
                                 Random::Range(-scale.z, scale.z));
            return t->position() + t->rotation() * offset;
        }
        case _AreaType::Circle: {
            Vector3 d(Random::Range(-1.0f, 1.0f), 0, Random::Range(-1.0f, 1.0f));
            const float length = glm::length(d);
            // A draw almost at the centre has no usable direction, so it becomes zero and the
            // result is the area's position, without a division by nearly 0.
            d = length > 0.00001f ? d / length : Vector3(0);
            const float radius = Random::Range(0.0f, std::max({scale.x, scale.y, scale.z}));
            return t->position() + t->rotation() * (d * radius);
        }
    }
    return t->position();
}

kiln::Quaternion RandomArea::GetRotation() const {
    return kiln::math::Euler({0, transform()->eulerAngles().y, 0});
}

void DebugShowPoint::DeclareFields(kiln::FieldTable<DebugShowPoint>& f) {
    f.Add("color", &DebugShowPoint::color).Add("W", &DebugShowPoint::W);
}

Vector3 DebugShowPoint::GetRandomPos() const {
    return transform()->position() + Vector3(Random::Range(-W, W), 0, Random::Range(-W, W));
}

}  // namespace meltrun
