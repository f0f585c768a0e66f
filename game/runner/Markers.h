#pragma once
// Markers without behaviour, placed in level data.
#include "kiln/assets/ComponentRegistry.h"
#include "kiln/core/World.h"

namespace meltrun {

// A place to stand, with the distance it reaches.
class FootPoint : public kiln::Component {
  public:
    float MaxDistance = 4.5f;
    kiln::Vector3 Pos() const { return transform()->position(); }

    static void DeclareFields(kiln::FieldTable<FootPoint>& f) {
        f.Add("MaxDistance", &FootPoint::MaxDistance);
    }
};

// Marks a diamond's model.
class DiamondObj : public kiln::Component {};

}  // namespace meltrun
