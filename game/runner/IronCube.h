#pragma once
// An iron block on the track. The flame melts it continuously; the molten metal fills a
// flow at the cube, which leaves for the cut block when it holds a third of the cube's
// value, or a quarter second after the flame last touched the cube. The block glows from
// black to red as it melts (red when half gone). The runner passes through it untouched.
#include "game/runner/IFlame.h"
#include "game/runner/Item.h"
#include "game/runner/MeltBody.h"

namespace kiln {
class Material;
}

namespace meltrun {

class FlowWater;

class IronCube : public Item, public IMelt {
  public:
    static constexpr float kFlowShare = 0.33f;     // of Value, in one flow
    static constexpr float kReleaseDelay = 0.25f;  // after the last flame contact
    static constexpr float kReleaseMinimum = 1;    // a flow leaves early only above this

    MeltBody body;
    float TempValue = 0;
    float Consume = 0;
    float TimeValue = 0;
    FlowWater* Water = nullptr;
    float OnceWaterPower = 0;
    kiln::Material* ShowMat = nullptr;

    void LongAttack(float power) override;
    void OnceAttack(float) override {}

    // The runner passes an iron cube without any effect.
    void OnTriggerEnter(kiln::Collider*) override {}
    void OnTriggerStay(kiln::Collider* other) override;

    template <class Table>
    static void DeclareFields(Table& f) {
        Item::DeclareFields(f);
        f.RequireChild("Model").RequireChild("Model/Show").RequireChild("Num");
    }

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    void RefreshProgress(float value);
    void SetConsume(float value);
    void CreatFlowWater();
    void Release();
    kiln::Handle<FlowWater> water_;
};

}  // namespace meltrun
