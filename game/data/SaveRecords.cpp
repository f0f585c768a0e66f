/*
 * Gives the saved records their starting values and shows their fields, by name, to a
 * SaveFieldVisitor. Outer records hold inner ones, so PlayerInfo::InitDefault starts its first
 * world, which in turn starts its items and free-mode state. A field added to a record also needs
 * a line in its VisitFields, or the visitor does not see it.
 */
#include "game/data/SaveRecords.h"

namespace meltrun {

void BaseItemInfo::InitDefault() {
    Rank = 0;
    Lv = 0;
}

void BaseItemInfo::VisitFields(SaveFieldVisitor& v) {
    v.Field("Rank", Rank);
    v.Field("Lv", Lv);
}

void AIMapInfo::InitDefault() {}

void AIMapInfo::VisitFields(SaveFieldVisitor& v) {
    v.Field("HouseAINum", HouseAINum);
    v.Field("GroupAINum", GroupAINum);
}

void FreeInfo::InitDefault() {
    // No map is chosen yet, which FreeModel::HasFinishLevel takes as not finished.
    Index = -1;
    AIMapInfos.clear();
    AIDataList.clear();
}

void FreeInfo::VisitFields(SaveFieldVisitor& v) {
    v.Field("Index", Index);
    v.Field("AIMapInfos", AIMapInfos);
    v.Field("AIDataList", AIDataList);
    v.Field("EatAICount", EatAICount);
}

void WorldInfo::InitDefault() {
    Money = 100;
    Currency = 0;
    // Each item is replaced by a new one before its defaults are set, so nothing of the old state
    // stays.
    for (BaseItemInfo* item : {&Power, &Speed, &Length, &Income}) {
        *item = BaseItemInfo();
        item->InitDefault();
    }
    SkinStates.assign(kSkinCount, false);
    // Skin 0 is owned and worn, which makes 1, set below, the first locked skin.
    SkinStates[0] = true;
    HatStates.assign(kHatCount, false);
    HatStates[0] = true;
    UnlockProgress = 0;
    CurrentSkinIndex = 0;
    UnlockSkinIndex = 1;
    DiamondNum = 0;
    CurrentHatIndex = 0;
    // Three entries, as many as WorldModel keeps in MachineUnlockNeedNum.
    MachineUnlockNum.assign(3, 0);
    MachineUnlockIndex = -1;
    DiamondAreaNum.assign(2, 0);
    // The assignment is what zeroes EatAICount, because FreeInfo::InitDefault leaves that count
    // alone. The namespace is spelled out since the member hides the class name.
    FreeInfo = meltrun::FreeInfo();
    FreeInfo.InitDefault();
}

void WorldInfo::VisitFields(SaveFieldVisitor& v) {
    v.Field("Money", Money);
    v.Field("Currency", Currency);
    v.Field("Power", Power);
    v.Field("Speed", Speed);
    v.Field("Length", Length);
    v.Field("Income", Income);
    v.Field("SkinStates", SkinStates);
    v.Field("HatStates", HatStates);
    v.Field("UnlockProgress", UnlockProgress);
    v.Field("CurrentSkinIndex", CurrentSkinIndex);
    v.Field("UnlockSkinIndex", UnlockSkinIndex);
    v.Field("DiamondNum", DiamondNum);
    v.Field("CurrentHatIndex", CurrentHatIndex);
    v.Field("MachineUnlockNum", MachineUnlockNum);
    v.Field("MachineUnlockIndex", MachineUnlockIndex);
    v.Field("DiamondAreaNum", DiamondAreaNum);
    v.Field("FreeInfo", FreeInfo);
}

void PlayerInfo::InitDefault() {
    CurrentWorldId = 1;
    // One world at position 0, which PlayerModel numbers 1, so it fits CurrentWorldId.
    WorldInfos.assign(1, WorldInfo());
    WorldInfos[0].InitDefault();
    ShowNewPlayerTutorial = true;
    OfflineTime = 0;
    IsFristOrder = true;
    Level = 0;
    EvtNum.clear();
    HasMusic = true;
    HasVibrations = true;
}

void PlayerInfo::VisitFields(SaveFieldVisitor& v) {
    v.Field("CurrentWorldId", CurrentWorldId);
    v.Field("WorldInfos", WorldInfos);
    v.Field("ShowNewPlayerTutorial", ShowNewPlayerTutorial);
    v.Field("OfflineTime", OfflineTime);
    v.Field("IsFristOrder", IsFristOrder);
    v.Field("Level", Level);
    v.Field("EvtNum", EvtNum);
    v.Field("HasMusic", HasMusic);
    v.Field("HasVibrations", HasVibrations);
}

void GameData::InitDefault() {
    GameTime = 0;
}

void GameData::VisitFields(SaveFieldVisitor& v) {
    v.Field("GameTime", GameTime);
}

}  // namespace meltrun
