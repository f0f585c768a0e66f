/*
 * Applies the unlock and selection rules of one world to its saved WorldInfo. Init must run first,
 * because the item models, the free mode and nearly every method work through the record it is
 * given. Skins follow a cursor, UnlockSkinIndex: UnlockSkin marks a skin and then lets
 * RefreshUnlockSkinIndex move the cursor off unlocked ones. Hats have no cursor; they are marked,
 * worn or picked at random.
 */
#include "game/data/WorldModel.h"

#include <algorithm>

#include "game/core/EvtDispatcher.h"
#include "kiln/core/Log.h"
#include "kiln/core/Random.h"

namespace meltrun {

namespace {

// An empty list counts as all true, which also keeps RefreshUnlockSkinIndex from taking a
// remainder by 0.
bool AllTrue(const std::vector<bool>& states) {
    return std::all_of(states.begin(), states.end(), [](bool s) { return s; });
}

std::vector<int> LockedPositions(const std::vector<bool>& states) {
    std::vector<int> locked;
    for (size_t i = 0; i < states.size(); ++i)
        if (!states[i]) locked.push_back(static_cast<int>(i));
    return locked;
}

bool InRange(int index, size_t size) {
    return index >= 0 && static_cast<size_t>(index) < size;
}

}  // namespace

void WorldModel::Init(int id, WorldInfo* info) {
    m_ID = id;
    Info = info;
    InitData();
}

void WorldModel::InitData() {
    Power.Init(BaseItemModel::kPowerId, &Info->Power, kItemMaxList);
    Speed.Init(BaseItemModel::kSpeedId, &Info->Speed, kItemMaxList);
    Length.Init(BaseItemModel::kLengthId, &Info->Length, kItemMaxList);
    Income.Init(BaseItemModel::kIncomeId, &Info->Income, kItemMaxList);
    MachineUnlockNeedNum.assign(3, 0);
    // The new free-mode model has no houses until its InitAIMaps is called.
    FreeModel = meltrun::FreeModel(&Info->FreeInfo);
}

bool WorldModel::IsAllSkinUnlock() const {
    return AllTrue(Info->SkinStates);
}

bool WorldModel::IsAllHatUnlock() const {
    return AllTrue(Info->HatStates);
}

int WorldModel::GetRandomLockSkinIndex() const {
    const std::vector<int> locked = LockedPositions(Info->SkinStates);
    if (locked.empty()) {
        kiln::Log::Error("WorldModel.GetRandomLockSkinIndex: every skin is unlocked");
        return -1;
    }
    // The upper bound is the list size, so this relies on Range leaving it out.
    return locked[kiln::Random::Range(0, static_cast<int>(locked.size()))];
}

int WorldModel::GetRandomLockHatIndex() const {
    const std::vector<int> locked = LockedPositions(Info->HatStates);
    if (!locked.empty()) return locked[kiln::Random::Range(0, static_cast<int>(locked.size()))];
    if (Info->HatStates.empty()) return -1;
    return kiln::Random::Range(0, static_cast<int>(Info->HatStates.size()));
}

void WorldModel::RefreshUnlockSkinIndex(bool cleanProgress) {
    // Cleared before the early return, so the progress goes back to 0 even when no skin is left to
    // unlock.
    if (cleanProgress) Info->UnlockProgress = 0;
    const std::vector<bool>& skins = Info->SkinStates;
    if (AllTrue(skins)) return;
    const int count = static_cast<int>(skins.size());
    int& index = Info->UnlockSkinIndex;
    if (!InRange(index, skins.size())) {
        // A saved index beyond the skins (e.g. the list shrank): search from the start.
        kiln::Log::Warning("WorldModel: UnlockSkinIndex ", index, " is outside the ", count,
                           " skins; looking for the next locked skin from 0");
        index = 0;
    }
    if (!skins[index]) return;
    // With skins 0, 2 and 3 of four unlocked, a cursor at 2 goes to 3, wraps to 0 and stops at 1.
    // The step limit ends the search after one round.
    for (int step = 0; step < count && skins[index]; ++step)
        index = (index + 1) % count;
}

void WorldModel::UnlockSkin(int index) {
    std::vector<bool>& skins = Info->SkinStates;
    if (!InRange(index, skins.size())) {
        kiln::Log::Error("WorldModel.UnlockSkin: no skin ", index, " (there are ", skins.size(),
                         ")");
        return;
    }
    // The first locked skin is found before the mark below changes the list. Progress is reset
    // only for that skin: with 1 and 2 locked, unlocking 2 keeps it.
    const std::vector<int> locked = LockedPositions(skins);
    const int firstLocked = locked.empty() ? -1 : locked.front();
    if (index == firstLocked) Info->UnlockProgress = 0;
    skins[index] = true;
    RefreshUnlockSkinIndex(false);
}

void WorldModel::SelectHat(int index) {
    if (!InRange(index, Info->HatStates.size())) {
        kiln::Log::Error("WorldModel.SelectHat: no hat ", index, " (there are ",
                         Info->HatStates.size(), ")");
        return;
    }
    // Stored before the event, so a listener that reads HatIndex sees the new hat.
    Info->CurrentHatIndex = index;
    EvtDispatcher::Trigger(Events::OnHatChange);
}

void WorldModel::UnlockHat(int index) {
    if (!InRange(index, Info->HatStates.size())) {
        kiln::Log::Error("WorldModel.UnlockHat: no hat ", index, " (there are ",
                         Info->HatStates.size(), ")");
        return;
    }
    Info->HatStates[index] = true;
}

int WorldModel::MachineNeedNum(int index) const {
    if (!InRange(index, MachineUnlockNeedNum.size())) {
        kiln::Log::Error("WorldModel.MachineNeedNum: no machine ", index, " (there are ",
                         MachineUnlockNeedNum.size(), ")");
        return 0;
    }
    return MachineUnlockNeedNum[index];
}

}  // namespace meltrun
