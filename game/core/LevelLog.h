#pragma once
// What each level of a run came to, for the player's --report: the map, win or fail, the
// money earned, the upgrades bought, the cubes broken, the cut block's rank and how long
// the run took. It only watches the game (once per frame, before input), so a bot run and
// its replay log the same entries.
//
// It can also stop the player: after `stopAfter` results, once the next level's map is
// built, it asks the application to quit, so "play N levels" ends at the same frame
// whatever fed the input.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kiln/core/Handle.h"
#include "kiln/core/Transform.h"
#include "kiln/core/World.h"

namespace meltrun {

struct LevelEntry {
    std::string map;        // "L1"
    int level = 0;          // the level counter when the map was built
    std::string result;     // "win", "fail", or "" while it runs
    float moneyEarned = 0;  // money gained from the map's build to the next one
    float moneySpent = 0;   // money paid for upgrades in that time
    int upgrades = 0;       // upgrade levels bought in that time
    int cubesBroken = 0;    // cubes of the cut block broken
    int cubesTotal = 0;     // cubes the cut block had
    int rank = 0;           // the cut block's rank when the run ended
    double duration = 0;    // game seconds from Start to the result panel
};

class LevelLog final : public kiln::WorldService {
  public:
    explicit LevelLog(kiln::World& world);
    ~LevelLog() override;

    // Quits the application once `levels` results are logged and the next map is built
    // (0: never).
    void StopAfter(int levels) { stopAfter_ = levels; }

    const std::vector<LevelEntry>& entries() const { return entries_; }
    int results() const { return results_; }
    // The entries as a JSON array (one object per level built).
    nlohmann::json ToJson() const;

  private:
    void Watch();
    void Settle(LevelEntry& entry);

    kiln::World& world_;
    int hook_ = 0;
    std::vector<LevelEntry> entries_;
    // The map object of the open entry; a handle, as the next map may be built where it was.
    kiln::Handle<kiln::Transform> map_;
    bool running_ = false;
    double startTime_ = 0;
    float money_ = 0;
    int itemLevels_ = 0;
    int results_ = 0;
    int stopAfter_ = 0;
};

}  // namespace meltrun
