#include "game/data/AIMapModel.h"

#include "game/core/EvtDispatcher.h"
#include "game/core/GameSupport.h"
#include "kiln/core/Log.h"
#include "kiln/core/Time.h"

namespace meltrun {

AIMapModel::AIMapModel(config::HouseData data) : Data(std::move(data)) {}

AIMapModel::~AIMapModel() {
    StopTick();
}

void AIMapModel::Init(AIMapInfo* info, int index) {
    Info = info;
    Index = index;
    StartTick();
}

int AIMapModel::HouseAINum() const {
    return Info ? Info->HouseAINum : 0;
}

void AIMapModel::SetHouseAINum(int value) {
    if (Info) Info->HouseAINum = value;
}

int AIMapModel::GroupAINum() const {
    return Info ? Info->GroupAINum : 0;
}

void AIMapModel::SetGroupAINum(int value) {
    if (Info) Info->GroupAINum = value;
}

void AIMapModel::Tick(float deltaTime) {
    if (!Info) return;
    if (GroupAINum() >= Data.groupnum() || HouseAINum() <= 0) {
        IsCreatIng = false;
        return;
    }
    TimeValue += deltaTime;
    if (TimeValue <= Data.npccreattime()) {
        IsCreatIng = TimeValue != 0;
        return;
    }
    TimeValue = 0;
    IsCreatIng = false;
    SetHouseAINum(HouseAINum() - 1);
    SetGroupAINum(GroupAINum() + 1);
    // Last: a listener may rebuild the houses, and this one with them.
    EvtDispatcher::Trigger(Events::OnAICreat, {Index});
}

void AIMapModel::DestroyAI() {
    if (!Info) return;
    if (GroupAINum() <= 0) {
        // Nothing of this house is out: a second report of the same loss.
        kiln::Log::Warning("AIMapModel.DestroyAI: house ", Index, " has no character out");
        return;
    }
    SetGroupAINum(GroupAINum() - 1);
    // Wide sum: the counts come from the save and may be anything.
    if (static_cast<long long>(HouseAINum()) + GroupAINum() <= 0)
        EvtDispatcher::Trigger(Events::OnHouseOver, {Index});
}

void AIMapModel::StartTick() {
    StopTick();  // Init again: one tick only
    GameSupport* driver = GameSupport::Inst();
    if (!driver) {
        kiln::Log::Error("AIMapModel.Init: house ", Index,
                         " has no persistent driver to tick on; it will not send characters");
        return;
    }
    m_Driver = driver;
    m_TickId =
        driver->OnUpdata.AddListener([this] { Tick(static_cast<float>(kiln::Time::deltaTime())); });
}

void AIMapModel::StopTick() {
    if (GameSupport* driver = m_Driver.get()) driver->OnUpdata.RemoveListener(m_TickId);
    m_Driver.reset();
    m_TickId = 0;
}

}  // namespace meltrun
