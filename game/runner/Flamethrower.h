#pragma once
// One flame nozzle of the runner. The flame body is the child "Fire" (its local z scale is
// the reach, its first child marks the tip); beams under the nozzle draw the flame. Every
// OnceAttTime seconds it hits the first meltable collider in front of the tip.
#include <vector>

#include "game/runner/IFlame.h"
#include "kiln/core/World.h"
#include "kiln/physics/Physics.h"

namespace kiln {
class Beam;
}

namespace meltrun {

class Flamethrower : public kiln::Component, public IFlame {
  public:
    // Discrete hits look only at this layer (7).
    static constexpr int kMeltLayerMask = 128;
    // The shortest reach a flame keeps: Length gates below the base would otherwise turn
    // the flame inside out (a negative scale).
    static constexpr float kMinAttLength = 0.1f;
    static float ClampReach(float length) {
        return length < kMinAttLength ? kMinAttLength : length;
    }

    kiln::Transform* Fire = nullptr;
    float AttTimeValue = 0;
    std::vector<kiln::Beam*> Lasers;
    float longPower = 0;
    float oncePower = 0;
    float OnceAttTime = 0;
    float AttLength = 0;

    float LongPower() const override { return longPower; }
    float OncePower() const override { return oncePower; }

    void Init() {}
    void RefreshData(float power, float onceAttTime, float length);
    void RefreshAttLength();
    // One discrete hit now (the timer calls it).
    void OnceHit();

  protected:
    void Awake() override;
    void Update() override;

  private:
    // OnceHit's query results, reused.
    std::vector<kiln::Collider*> hits_ = kiln::Physics::KeptResults();
};

}  // namespace meltrun
