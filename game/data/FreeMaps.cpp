/*
 * Picks a map's houses from the configuration tables and has the current world's FreeModel build
 * them, on entering a map or at start-up. The tables and the records have to be loaded first,
 * since the rows come from ExcleData and the world from CurrentWorld.
 */
#include "game/data/FreeMaps.h"

#include "game/data/DataContral.h"
#include "kiln/core/Log.h"

namespace meltrun {

std::vector<config::HouseData> HouseRowsOfMap(int index) {
    std::vector<config::HouseData> rows;
    const config::GameConfigurations* data = DataContral::ExcleData();
    if (!data) {
        kiln::Log::Error("free mode: map ", index + 1,
                         " asked for its houses before the configuration tables were loaded");
        return rows;
    }
    // Index 2 starts at row 6 and takes rows 6, 7 and 8; the messages count maps and rows from 1.
    const int first = index * kHousesPerFreeMap;
    for (int row = first; row < first + kHousesPerFreeMap; ++row) {
        if (row >= 0 && row < data->m_housedata_size()) {
            rows.push_back(data->m_housedata(row));
        } else {
            kiln::Log::Error("free mode: map ", index + 1, " needs HouseData row ", row + 1,
                             " but the table has ", data->m_housedata_size(),
                             " rows; that house is left out");
        }
    }
    return rows;
}

bool EnterFreeMap(int index) {
    WorldModel* world = DataContral::CurrentWorld();
    if (!world) {
        kiln::Log::Error("free mode: map ", index + 1, " entered without player data");
        return false;
    }
    FreeModel& free = world->FreeModel;
    const std::vector<config::HouseData> rows = HouseRowsOfMap(index);
    // Compared before SetCurrentIndex overwrites the old index; afterwards it would be true for
    // every map, and a new one would not start afresh.
    const bool sameMap = free.CurrentIndex() == index;
    free.InitAIMaps(rows, !sameMap);
    free.SetCurrentIndex(index);
    for (auto& house : free.AIMapModels)
        house->EnterMap();
    return true;
}

void RestoreFreeMap() {
    WorldModel* world = DataContral::CurrentWorld();
    if (!world || world->FreeModel.CurrentIndex() < 0) return;
    // False because this is the saved map itself, so its counts are resumed.
    world->FreeModel.InitAIMaps(HouseRowsOfMap(world->FreeModel.CurrentIndex()), false);
}

}  // namespace meltrun
