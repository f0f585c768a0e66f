#pragma once
// Places that hand out random positions: an area (a square or a disc whose half-size is the
// object's local scale) and a debug point (a small square around the object).
#include "kiln/assets/ComponentRegistry.h"
#include "kiln/core/Component.h"
#include "kiln/core/Math.h"

namespace meltrun {

class RandomArea : public kiln::Component {
  public:
    enum class _AreaType { Square = 0, Circle = 1 };

    _AreaType type = _AreaType::Square;
    // How the area is drawn by editing tools.
    kiln::Color Color{1, 0, 0, 1};

    // Square: uniform over the rectangle (local x and z scale are its half-sizes). Circle: a
    // random direction times a uniform radius up to the largest scale, so points crowd
    // towards the centre. Any other type: the area's position.
    kiln::Vector3 GetPosition() const;
    // The area's yaw alone.
    kiln::Quaternion GetRotation() const;

    static void DeclareFields(kiln::FieldTable<RandomArea>& f);
};

enum class DebugDrawColor { BLACK = 0, RED = 1, GREEN = 2, BLUE = 3, GAMMA = 4, MAGENTA = 5 };

class DebugShowPoint : public kiln::Component {
  public:
    DebugDrawColor color = DebugDrawColor::RED;
    float W = 0.3f;

    // The object's position plus a uniform offset in [-W, W] along x and z.
    kiln::Vector3 GetRandomPos() const;

    static void DeclareFields(kiln::FieldTable<DebugShowPoint>& f);
};

}  // namespace meltrun
