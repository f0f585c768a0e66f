/*
 * Wraps each saved world in a model numbered from 1 and keeps event counts inside the record.
 */
#include "game/data/PlayerModel.h"

#include "kiln/core/Math.h"

namespace meltrun {

PlayerModel::PlayerModel(PlayerInfo* data) : Data(data) {
    WorldModels.reserve(Data->WorldInfos.size());
    for (size_t i = 0; i < Data->WorldInfos.size(); ++i)
        WorldModels.emplace_back().Init(static_cast<int>(i) + 1, &Data->WorldInfos[i]);
}

int PlayerModel::GetEventNum(const std::string& evtName, bool IsAdd) {
    // An unseen name is inserted with 0, even when IsAdd is false.
    int& count = Data->EvtNum[evtName];
    if (IsAdd) count = kiln::math::SaturatingAdd(count, 1);
    return count;
}

}  // namespace meltrun
