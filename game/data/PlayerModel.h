#pragma once
// The runtime view of the saved PlayerInfo: one WorldModel per saved world, in the same
// order, and the counts of named analytics events (kept in the record, so they persist).
#include <string>
#include <vector>

#include "game/data/SaveRecords.h"
#include "game/data/WorldModel.h"

namespace meltrun {

class PlayerModel {
  public:
    // `data` must outlive the model, and its list of worlds must not change size while
    // the model lives (the world models point into it).
    explicit PlayerModel(PlayerInfo* data);
    PlayerModel(const PlayerModel&) = delete;
    PlayerModel& operator=(const PlayerModel&) = delete;

    // Counts one more `evtName` when `IsAdd`, and returns how many there have been; the
    // first counted call returns 1.
    int GetEventNum(const std::string& evtName, bool IsAdd = true);
    // The play scene that start-up loads.
    std::string GetSceneName() const { return "S1"; }

    std::vector<WorldModel> WorldModels;

  private:
    PlayerInfo* Data = nullptr;
};

}  // namespace meltrun
