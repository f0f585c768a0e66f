#pragma once
// On a pooled effect or sound: every time the instance is taken (becomes active) it goes
// back to its pool `Time` seconds later.
#include "game/core/PoolType.h"
#include "kiln/assets/ComponentRegistry.h"
#include "kiln/core/World.h"
#include "kiln/routine/Routine.h"

namespace kiln {
class ParticleSystem;
}

namespace meltrun {

class ParticleDestroySelf : public kiln::Component {
  public:
    PoolType poolType = PoolType::VFX;
    float Time = 1;
    kiln::ParticleSystem* particle = nullptr;

    static void DeclareFields(kiln::FieldTable<ParticleDestroySelf>& f);

  protected:
    void Awake() override;
    void OnEnable() override;

  private:
    kiln::Routine IReturn();
};

}  // namespace meltrun
