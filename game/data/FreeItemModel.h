#pragma once
// The free mode's version of an upgrade item: bought with the second currency, one unit a
// level, and reads no table (value and price are always 1). Each level bought is reported
// to analytics.
#include <string>

#include "game/data/BaseItemModel.h"

namespace meltrun {

class FreeItemModel : public BaseItemModel {
  public:
    static constexpr int kAttackId = 4;
    static constexpr int kCapacityId = 5;

    float Value() const override { return 1; }
    float Consume() const override { return 1; }
    float FinalValue() const { return 1; }
    std::string ValueStr() const override;

    // True when the current world holds at least one unit of currency.
    bool CanUp() const override;
    // Raises the level like BaseItemModel::AddLV, then reports the new level.
    void AddLV() override;

    // "attack" for id 4, "capacity" for id 5, empty otherwise.
    std::string ItemKind() const;
};

}  // namespace meltrun
