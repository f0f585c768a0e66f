#pragma once
// A safe on the track. Melted down, it opens into a money box worth RewardNum; walked into,
// it ends the run (the closing safe spans the lane at the end of every track).
#include "game/runner/IFlame.h"
#include "game/runner/MeltBody.h"
#include "game/runner/TriggerItem.h"

namespace meltrun {

class SafeCube : public TriggerItem, public IMelt {
  public:
    static constexpr const char* kMoneyBox = "MoneyBox";

    int RewardNum = 0;
    MeltBody body;
    float TempValue = 0;

    void LongAttack(float power) override;
    void OnceAttack(float) override {}
    // Ends the run; the safe stays as it is.
    void Hide() override;
    void OnTriggerStay(kiln::Collider* other) override;

    template <class Table>
    static void DeclareFields(Table& f) {
        TriggerItem::DeclareFields(f);
        f.Add("RewardNum", &SafeCube::RewardNum).RequireChild("Model").RequireChild("Num");
    }

  protected:
    void Awake() override;

  private:
    void RefreshProgress(float value);
    void OpenMoneyBox();
};

}  // namespace meltrun
