#pragma once
// One house of the free mode. The house holds PeopleNum characters; up to GroupNum of them
// are out at a time. While the group is short and someone is still inside, the house sends
// one more out every NpcCreatTime seconds (OnAICreat with the house's index); when the last
// of its characters is gone it raises OnHouseOver with its index.
#include "game/data/GameConfigurations.pb.h"
#include "game/data/SaveRecords.h"
#include "kiln/core/Handle.h"

namespace meltrun {

class GameSupport;

class AIMapModel {
  public:
    explicit AIMapModel(config::HouseData data);
    // Stops the per-frame tick.
    ~AIMapModel();
    AIMapModel(const AIMapModel&) = delete;
    AIMapModel& operator=(const AIMapModel&) = delete;

    // Binds the saved counts (which must outlive the model) and starts the per-frame tick
    // on the persistent driver's update event (GameSupport::OnUpdata); without a driver
    // the error is logged and the house stays idle.
    void Init(AIMapInfo* info, int index);

    // Characters still inside the house / out of it. 0 before Init.
    int HouseAINum() const;
    void SetHouseAINum(int value);
    int GroupAINum() const;
    void SetGroupAINum(int value);

    // One of the house's characters that were out is gone.
    void DestroyAI();
    void EnterMap() { IsInMap = true; }
    void LevelMap() { IsInMap = false; }
    bool InMap() const { return IsInMap; }

    // One frame of the house: `deltaTime` seconds of game time. Called by the update
    // event once Init has run.
    void Tick(float deltaTime);
    // Whether the tick is registered on a driver that is still there.
    bool IsTicking() const { return m_TickId != 0 && m_Driver; }

    int Index = 0;
    config::HouseData Data;
    float TimeValue = 0;
    bool IsCreatIng = false;

  private:
    void StartTick();
    void StopTick();

    AIMapInfo* Info = nullptr;
    bool IsInMap = false;
    // The driver the tick is registered on (it may go before the model does).
    kiln::Handle<GameSupport> m_Driver;
    int m_TickId = 0;
};

}  // namespace meltrun
