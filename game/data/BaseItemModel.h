#pragma once
// One upgrade item of a world (Power, Speed, Length or Income): its level lives in the
// saved BaseItemInfo; its effect and the price of its next level are the row at that level
// of the item's configuration table, read every time they are asked for.
//
// The item also has tiers: MaxList holds the level cap of each tier, rising, and the saved
// Rank is the current tier. The game gives every item the single tier {20}.
#include <string>
#include <vector>

#include "game/data/SaveRecords.h"

namespace meltrun {

class BaseItemModel {
  public:
    static constexpr int kPowerId = 1;
    static constexpr int kSpeedId = 2;
    static constexpr int kLengthId = 3;
    static constexpr int kIncomeId = 4;

    BaseItemModel() = default;
    virtual ~BaseItemModel() = default;
    BaseItemModel(const BaseItemModel&) = default;
    BaseItemModel& operator=(const BaseItemModel&) = default;

    // `info` is the saved record the item reads and writes; it must outlive the model.
    void Init(int id, BaseItemInfo* info, std::vector<int> maxlist);

    int ID() const { return m_ID; }
    int LV() const;
    void SetLV(int lv);
    int Rank() const;
    // The level cap of the current tier.
    int MaxLv() const;
    // The effect at the current level; 1 for an id outside 1 to 4.
    virtual float Value() const;
    // The same at any level, the saved record untouched (what a level more would give).
    float ValueAtLevel(int lv) const;
    // The price of the next level, bought from the current one; 1 for an id outside 1 to 4.
    virtual float Consume() const;
    // The fraction of the current tier completed, 0 to 1.
    float Progress() const;
    virtual std::string ValueStr() const;

    // Raises the level by one while it is below the cap. Touches no money.
    virtual void AddLV();
    // Whether the current world's money covers Consume(). Says nothing about the cap
    // (see IsMax), and is false when the item's table has no row for the current level.
    virtual bool CanUp() const;
    bool IsMax() const;
    bool CanAdvanced() const;
    bool NeedAdvanced() const;
    void Advanced();
    // The level counted from the start of the current tier.
    int Index() const;

  protected:
    // The ValueStr text for a given value.
    std::string ValueStrOf(float value) const;
    // Whether the item's table has a row for the current level (always true for ids
    // outside 1 to 4, which read no table).
    bool HasRow() const;

    int m_ID = 0;

  private:
    struct Row {
        float value = 0;
        float consume = 0;
        bool found = false;
    };
    // The row at the current level; a missing row (or missing tables) is logged once per
    // level and answered with the table's last row, or zeros for an empty table.
    Row CurrentRow() const { return RowAtLevel(LV()); }
    Row RowAtLevel(int lv) const;
    // The lower cap of the current tier (0 for the first).
    int TierStart() const;

    std::vector<int> m_MaxList;
    BaseItemInfo* m_Info = nullptr;
    mutable int m_ReportedLv = -1;
};

}  // namespace meltrun
