#include "game/runner/CutBlock.h"

#include "game/core/ToolManager.h"
#include "kiln/assets/ComponentRegistry.h"
#include "kiln/core/Log.h"
#include "kiln/tween/Tweens.h"

namespace meltrun {

void CutBlock::DeclareFields(kiln::FieldTable<CutBlock>& f) {
    f.Add("NeedPower", &CutBlock::NeedPower);
}

void CutBlock::Awake() {
    Power = 0;
    Rank = 0;
    StartPoint = transform()->Find("StartPoint");
    LiquidEnter = transform()->Find("LiquidEnter");
    CutTools = transform()->Find("CutTools");
    NextPoint = transform()->Find("NextPoint");
    if (!StartPoint || !LiquidEnter)
        kiln::Log::Error("CutBlock ", transform()->Path(),
                         ": needs children StartPoint and LiquidEnter");
    ShowTool();
}

void CutBlock::AddPower(float value) {
    Power += value;
    const int top = static_cast<int>(NeedPower.size()) - 1;
    while (Rank < top && Rank < 4 && Power > NeedPower[static_cast<size_t>(Rank)])
        ++Rank;
    ShowTool();
}

void CutBlock::ShowTool() {
    if (CutTools) ToolManager::SetAllChildActiveState(CutTools, false, {Rank});
}

void CutBlock::MoveToNext() {
    if (IsNext) return;
    IsNext = true;
    if (!NextPoint) return;
    const kiln::Vector3 target = NextPoint->position();
    kiln::Handle<kiln::Transform> self(transform());
    ToolManager::inst()->DoAction(2.0f, [self, target] {
        if (self) kiln::tween::DOMove(self.get(), target, 1.0);
    });
}

}  // namespace meltrun
