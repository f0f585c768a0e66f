#pragma once
// Pickups and moving obstacles: the common contact handler; passing one deactivates it.
// A moving one slides between x = 2 and x = -2 from Delayed seconds after it starts.
// Bomb: the same, with a bang.
#include <string>

#include "game/runner/TriggerItem.h"

namespace meltrun {

class Item : public TriggerItem {
  public:
    bool IsMove = false;
    float MoveTime = 2.5f;
    float Delayed = 0;
    std::string EffectName;  // "Black": the "EatBlack" sounds when passed

    void Hide() override;

    template <class Table>
    static void DeclareFields(Table& f) {
        TriggerItem::DeclareFields(f);
        f.Add("IsMove", &Item::IsMove)
            .Add("MoveTime", &Item::MoveTime)
            .Add("Delayed", &Item::Delayed)
            .Add("EffectName", &Item::EffectName);
    }

  protected:
    void Start() override;
};

class Bomb : public Item {
  public:
    void Hide() override;
};

}  // namespace meltrun
