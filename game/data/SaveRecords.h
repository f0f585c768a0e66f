#pragma once
// The saved records. Two are stored, under their class names: GameData and PlayerInfo;
// the others are nested in PlayerInfo. Fields are in declaration order (the order they are
// written in); a constructed record holds zero values until InitDefault gives it defaults.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/data/BaseSaveInfo.h"

namespace meltrun {

// One upgrade item's state: tier and level.
class BaseItemInfo : public BaseSaveInfo {
  public:
    int Rank = 0;
    int Lv = 0;

    void InitDefault() override;
    void VisitFields(SaveFieldVisitor& v) override;
};

// One house of the free mode.
class AIMapInfo : public BaseSaveInfo {
  public:
    int HouseAINum = 0;  // characters still inside
    int GroupAINum = 0;  // characters out

    void InitDefault() override;  // sets nothing
    void VisitFields(SaveFieldVisitor& v) override;
};

// The free mode's state.
class FreeInfo : public BaseSaveInfo {
  public:
    int Index = 0;  // current map from 0; -1 none
    std::vector<AIMapInfo> AIMapInfos;
    std::vector<int> AIDataList;  // Lv of the AIData row of each character held, oldest first
    int EatAICount = 0;

    void InitDefault() override;
    void VisitFields(SaveFieldVisitor& v) override;
};

// The economy of one world.
class WorldInfo : public BaseSaveInfo {
  public:
    float Money = 0;
    float Currency = 0;
    BaseItemInfo Power;
    BaseItemInfo Speed;
    BaseItemInfo Length;
    BaseItemInfo Income;
    std::vector<bool> SkinStates;
    std::vector<bool> HatStates;
    float UnlockProgress = 0;
    int CurrentSkinIndex = 0;
    int UnlockSkinIndex = 0;
    int DiamondNum = 0;
    int CurrentHatIndex = 0;
    std::vector<int> MachineUnlockNum;
    int MachineUnlockIndex = 0;
    std::vector<int> DiamondAreaNum;
    meltrun::FreeInfo FreeInfo;

    static constexpr int kSkinCount = 9;
    static constexpr int kHatCount = 9;

    void InitDefault() override;
    void VisitFields(SaveFieldVisitor& v) override;
};

// Settings, progress and the worlds.
class PlayerInfo : public BaseSaveInfo {
  public:
    static constexpr const char* kClassName = "PlayerInfo";

    int CurrentWorldId = 0;  // from 1
    std::vector<WorldInfo> WorldInfos;
    bool ShowNewPlayerTutorial = false;
    int64_t OfflineTime = 0;  // DataContral::NowTime() mark; 0 = none yet
    bool IsFristOrder = false;
    int Level = 0;  // levels passed; the level shown is Level + 1
    std::map<std::string, int> EvtNum;
    bool HasMusic = false;
    bool HasVibrations = false;

    void InitDefault() override;
    void VisitFields(SaveFieldVisitor& v) override;
};

class GameData : public BaseSaveInfo {
  public:
    static constexpr const char* kClassName = "GameData";

    int GameTime = 0;  // seconds of game time run

    void InitDefault() override;
    void VisitFields(SaveFieldVisitor& v) override;
};

}  // namespace meltrun
