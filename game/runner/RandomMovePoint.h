#pragma once
// A point that wanders: every 1 to 2 seconds it glides (linearly) to a new random local
// position within Value of its parent's origin on each axis. Disabling it stops the glide
// where it is; enabling it again starts a new one.
#include "kiln/assets/ComponentRegistry.h"
#include "kiln/core/Component.h"

namespace meltrun {

class RandomMovePoint : public kiln::Component {
  public:
    float Value = 5;

    void Move();

    static void DeclareFields(kiln::FieldTable<RandomMovePoint>& f) {
        f.Add("Value", &RandomMovePoint::Value);
    }

  protected:
    void OnEnable() override { Move(); }
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace meltrun
