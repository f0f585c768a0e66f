#pragma once
// The free mode of one world over its saved FreeInfo: the houses (one AIMapModel each),
// the characters the player holds, and whether the current map's target is reached.
#include <memory>
#include <optional>
#include <vector>

#include "game/data/AIMapModel.h"
#include "game/data/GameConfigurations.pb.h"
#include "game/data/SaveRecords.h"

namespace meltrun {

class FreeModel {
  public:
    FreeModel() = default;
    // `info` must outlive the model.
    explicit FreeModel(meltrun::FreeInfo* info);
    FreeModel(FreeModel&&) = default;
    FreeModel& operator=(FreeModel&&) = default;

    // Builds one house model per row, in order. With `isResetInfo` the saved houses, the
    // characters held and the eaten count start afresh; otherwise the houses take their
    // saved counts (a saved list longer than the rows is reported and its extra entries
    // are left alone; houses the save does not know yet start full). Then AIDataList is
    // rebuilt from the saved levels.
    void InitAIMaps(const std::vector<config::HouseData>& houseDatas, bool isResetInfo);

    // Every house has its whole group out (true when there are no houses).
    bool IsFull() const;
    // The player gains a character.
    void AddAI(const config::AIData& data);
    // The player loses the oldest character. Reported, and nothing changes, when the player
    // holds none.
    void RemoveFirstAI();

    // The current free-mode map from 0; -1 for none.
    int CurrentIndex() const;
    void SetCurrentIndex(int index);
    int EatAICount() const;
    void SetEatAICount(int count);
    // Whether the eaten count reached the current map's target (the resources
    // configuration's LevelTargetNum). False without a map, and false (reported) when the
    // map has no target.
    bool HasFinishLevel() const;
    // The meat of every character held. A character whose level matched no AIData row
    // counts 0.
    int AllMeatNum() const;

    std::vector<std::unique_ptr<AIMapModel>> AIMapModels;
    // The rows of the characters held, oldest first, parallel to Info->AIDataList. An entry
    // is empty when its saved level matched no AIData row.
    std::vector<std::optional<config::AIData>> AIDataList;

  private:
    meltrun::FreeInfo* Info = nullptr;
};

}  // namespace meltrun
