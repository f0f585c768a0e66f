#pragma once
// A molten flow: a pooled blob of metal that fills at an iron cube, then runs sideways into
// the side channel, down the channel to the cut block's LiquidEnter, and pours its amount
// into the block.
#include "kiln/assets/ComponentRegistry.h"
#include "kiln/core/World.h"
#include "kiln/routine/Routine.h"

namespace meltrun {

class FlowWater : public kiln::Component {
  public:
    // The world x of the side channel beside the lane.
    static constexpr float kChannelX = -3.92f;
    static constexpr float kSideSpeed = 10;     // units a second into the channel
    static constexpr float kChannelSpeed = 20;  // units a second along it

    kiln::Transform* Model = nullptr;
    float CurrentValue = 0;

    // The pool of metal scaled by how full the flow is, and the amount it carries.
    void SetScale(float progress, float value);
    void Finish();
    kiln::Routine IFinish();

    static void DeclareFields(kiln::FieldTable<FlowWater>& f) { f.RequireChild("Model"); }

  protected:
    void Awake() override;
    void OnEnable() override;
};

}  // namespace meltrun
