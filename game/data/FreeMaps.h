#pragma once
// Which houses each free-mode map has, and entering a map. Map k (from 0) is laid out from
// the HouseData rows 3k, 3k + 1 and 3k + 2, so the seven maps use the table's 21 rows.
#include <vector>

#include "game/data/GameConfigurations.pb.h"

namespace meltrun {

inline constexpr int kHousesPerFreeMap = 3;

// The rows of map `index`; rows the table lacks are reported and left out (a map may end up
// with fewer houses, or none).
std::vector<config::HouseData> HouseRowsOfMap(int index);

// Builds the current world's houses for map `index` and makes it the current map: the saved
// counts are resumed when the player comes back to the same map, and start afresh (with
// nothing collected) on a different one. Returns false, reporting why, without loaded data.
bool EnterFreeMap(int index);

// At start-up: the houses of the saved current map, so they keep sending characters out
// while the player runs levels (nothing when no map was ever entered).
void RestoreFreeMap();

}  // namespace meltrun
