#pragma once
// A conveyor belt on the track: while the runner is on it its target speed is the normal
// running speed times Value (below 1 it brakes, above 1 it hurries); leaving it restores the
// normal speed. The belt's texture at kPlanePath scrolls one unit per second.
#include <memory>

#include "game/runner/TriggerItem.h"

namespace kiln {
class Material;
}

namespace meltrun {

class ConveyerBelt : public TriggerItem {
  public:
    static constexpr const char* kPlanePath = "Deceleration_zone/Deceleration_zone_01";

    float TimeValue = 0;
    kiln::Material* Plane = nullptr;

    // The belt stays armed.
    void Hide() override {}
    void OnTriggerEnter(kiln::Collider* other) override;
    void OnTriggerExit(kiln::Collider* other) override;

    template <class Table>
    static void DeclareFields(Table& f) {
        TriggerItem::DeclareFields(f);
        f.RequireChild(kPlanePath);
    }

  protected:
    void Awake() override;
    void Update() override;
};

}  // namespace meltrun
