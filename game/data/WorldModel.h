#pragma once
// The runtime view of one saved world: its balances, its four upgrade items, its free mode
// and the rules for unlocking skins and hats. Every change goes straight into the wrapped
// WorldInfo, which is written whenever the records are saved.
//
// A skin or hat index is a position in Info->SkinStates or Info->HatStates; true means
// unlocked. An index outside those lists is reported and the operation is skipped.
#include <vector>

#include "game/data/BaseItemModel.h"
#include "game/data/FreeModel.h"
#include "game/data/SaveRecords.h"

namespace meltrun {

class WorldModel {
  public:
    // Level caps of the items' tiers: one tier up to level 20.
    static inline const std::vector<int> kItemMaxList = {20};

    WorldModel() = default;
    WorldModel(WorldModel&&) = default;
    WorldModel& operator=(WorldModel&&) = default;

    // Sets the world number (from 1) and the record (which must outlive the model), then
    // builds the item and free-mode models.
    void Init(int id, WorldInfo* info);
    int ID() const { return m_ID; }

    float Money() const { return Info->Money; }
    void SetMoney(float value) { Info->Money = value; }
    float Currency() const { return Info->Currency; }
    void SetCurrency(float value) { Info->Currency = value; }
    int DiamondNum() const { return Info->DiamondNum; }
    void SetDiamondNum(int value) { Info->DiamondNum = value; }
    int HatIndex() const { return Info->CurrentHatIndex; }

    float GetProgress() const { return 0; }

    bool IsAllSkinUnlock() const;
    bool IsAllHatUnlock() const;
    // A locked skin chosen uniformly; -1 (reported) when none is locked.
    int GetRandomLockSkinIndex() const;
    // A locked hat chosen uniformly, or any hat when all are unlocked; -1 without hats.
    int GetRandomLockHatIndex() const;
    // The next skin to unlock.
    int GetLockFirstSkinIndex() const { return Info->UnlockSkinIndex; }
    // Moves UnlockSkinIndex forward (wrapping) onto a locked skin, if any is locked;
    // `cleanProgress` first resets the unlock progress.
    void RefreshUnlockSkinIndex(bool cleanProgress);
    void UnlockSkin(int index);
    // Wears hat `index` and raises OnHatChange.
    void SelectHat(int index);
    void UnlockHat(int index);
    // The number needed to unlock machine `index` (0 to 2); 0 (reported) outside.
    int MachineNeedNum(int index) const;
    void LevelMaps() {}

    WorldInfo* Info = nullptr;
    BaseItemModel Power;
    BaseItemModel Speed;
    BaseItemModel Length;
    BaseItemModel Income;
    std::vector<int> MachineUnlockNeedNum;
    meltrun::FreeModel FreeModel;

  private:
    void InitData();

    int m_ID = 0;
};

}  // namespace meltrun
