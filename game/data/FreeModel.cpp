/*
 * Runs a world's free mode directly on its saved FreeInfo, so the current map, the eaten count and
 * the levels of the characters held live in the record. InitAIMaps comes first: it extends the
 * saved house list to cover the map's rows, binds one model to each row's house and looks the
 * saved levels up again. Held characters are kept twice, as levels in the record and as whole rows
 * in memory, and AddAI and RemoveFirstAI change both lists together. HasFinishLevel and AllMeatNum
 * then read this state.
 */
#include "game/data/FreeModel.h"

#include "game/data/DataContral.h"
#include "kiln/core/Log.h"

namespace meltrun {

namespace {

// A house with peoplenum 10 and groupnum 4 starts with 6 inside and 4 out. Both counts are set
// here because InitDefault leaves them alone.
AIMapInfo FreshHouse(const config::HouseData& row) {
    AIMapInfo info;
    info.InitDefault();
    info.HouseAINum = row.peoplenum() - row.groupnum();
    info.GroupAINum = row.groupnum();
    return info;
}

// The first row with the level wins, and it is copied so the caller keeps no pointer into the
// tables.
std::optional<config::AIData> FindAIData(int lv) {
    const config::GameConfigurations* data = DataContral::ExcleData();
    if (!data) {
        kiln::Log::Error("FreeModel: character level ", lv,
                         " read before the configuration tables were loaded");
        return std::nullopt;
    }
    for (const config::AIData& row : data->m_aidata())
        if (row.lv() == lv) return row;
    kiln::Log::Error("FreeModel: no AIData row has Lv ", lv, "; the character counts no meat");
    return std::nullopt;
}

}  // namespace

FreeModel::FreeModel(meltrun::FreeInfo* info) : Info(info) {}

void FreeModel::InitAIMaps(const std::vector<config::HouseData>& houseDatas, bool isResetInfo) {
    if (!Info) return;
    AIMapModels.clear();
    for (const config::HouseData& row : houseDatas)
        AIMapModels.push_back(std::make_unique<AIMapModel>(row));

    std::vector<AIMapInfo>& saved = Info->AIMapInfos;
    if (isResetInfo) {
        Info->EatAICount = 0;
        Info->AIDataList.clear();
        saved.clear();
    } else if (saved.size() > houseDatas.size()) {
        kiln::Log::Error("FreeModel.InitAIMaps: the save holds ", saved.size(),
                         " houses but the map has ", houseDatas.size(),
                         "; the extra saved houses are kept but not used");
    }
    // Houses without saved counts (all of them after a reset) start with a full group out.
    for (size_t k = saved.size(); k < houseDatas.size(); ++k)
        saved.push_back(FreshHouse(houseDatas[k]));
    // The models point into `saved`, so bind them only once it has stopped growing.
    for (size_t k = 0; k < AIMapModels.size(); ++k)
        AIMapModels[k]->Init(&saved[k], static_cast<int>(k));

    // An unknown level still adds an empty entry, so positions stay in step with the record:
    // levels 1, 99, 2 without a row for 99 give row, empty, row.
    AIDataList.clear();
    for (int lv : Info->AIDataList)
        AIDataList.push_back(FindAIData(lv));
}

bool FreeModel::IsFull() const {
    for (const auto& house : AIMapModels)
        if (house->GroupAINum() != house->Data.groupnum()) return false;
    return true;
}

void FreeModel::AddAI(const config::AIData& data) {
    if (!Info) return;
    Info->AIDataList.push_back(data.lv());
    AIDataList.push_back(data);
}

void FreeModel::RemoveFirstAI() {
    if (!Info || Info->AIDataList.empty() || AIDataList.empty()) {
        kiln::Log::Error("FreeModel.RemoveFirstAI: the player holds no character");
        return;
    }
    // Both lists lose their front entry, which keeps them parallel and oldest first.
    Info->AIDataList.erase(Info->AIDataList.begin());
    AIDataList.erase(AIDataList.begin());
}

int FreeModel::CurrentIndex() const {
    return Info ? Info->Index : -1;
}

void FreeModel::SetCurrentIndex(int index) {
    if (Info) Info->Index = index;
}

int FreeModel::EatAICount() const {
    return Info ? Info->EatAICount : 0;
}

void FreeModel::SetEatAICount(int count) {
    if (Info) Info->EatAICount = count;
}

bool FreeModel::HasFinishLevel() const {
    const int index = CurrentIndex();
    // Having no map is normal and stays silent; another index outside the list is reported below.
    if (index == -1) return false;
    const std::vector<int>& targets = DataContral::Config.LevelTargetNum;
    if (index < 0 || static_cast<size_t>(index) >= targets.size()) {
        kiln::Log::Error("FreeModel.HasFinishLevel: map ", index, " has no target (",
                         ResourcesConfig::kResourcePath, " lists ", targets.size(),
                         " LevelTargetNum entries)");
        return false;
    }
    return EatAICount() >= targets[index];
}

int FreeModel::AllMeatNum() const {
    int sum = 0;
    for (const auto& data : AIDataList)
        if (data) sum += data->meatnum();
    return sum;
}

}  // namespace meltrun
