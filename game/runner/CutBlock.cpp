/*
 * Collects power for the cutting block, turns it into a rank, and shows that rank through the tool
 * model and the display. Awake looks up the child parts and logs those it misses; the later
 * methods test each part before use, so an incomplete block keeps running without it. AddPower
 * settles Rank before it refreshes the display, because the percentage is measured between the
 * current rank's thresholds.
 */
#include "game/runner/CutBlock.h"

#include <cmath>
#include <string>

#include "game/core/ToolManager.h"
#include "game/core/UnityExtension.h"
#include "game/runner/Group.h"
#include "kiln/core/Log.h"
#include "kiln/ui/Image.h"
#include "kiln/ui/Text.h"

namespace meltrun {
namespace {

template <class T>
T* Descendant(kiln::Transform* root, const char* name) {
    kiln::Transform* t = UnityExtension::FindFunc(root, name);
    T* found = t ? t->gameObject()->GetComponent<T>() : nullptr;
    if (!found) kiln::Log::Error("CutBlock ", root->Path(), ": no \"", name, "\" display part");
    return found;
}

}  // namespace

void CutBlock::DeclareFields(kiln::FieldTable<CutBlock>& f) {
    f.Add("NeedPower", &CutBlock::NeedPower)
        .RequireChild("StartPoint")
        .RequireChild("LiquidEnter")
        .RequireChild("CutTools")
        .RequireChild("NextPoint");
}

void CutBlock::Awake() {
    kiln::Transform* t = transform();
    const std::string where = t->Path();
    StartPoint = t->Find("StartPoint");
    LiquidEnter = t->Find("LiquidEnter");
    CutTools = t->Find("CutTools");
    NextPoint = t->Find("NextPoint");
    for (const char* name : {"StartPoint", "LiquidEnter", "CutTools", "NextPoint"})
        if (!t->Find(name)) kiln::Log::Error("CutBlock ", where, ": no child \"", name, "\"");
    Progress = Descendant<kiln::ui::Image>(t, "Progress");
    Scale = Descendant<kiln::ui::Text>(t, "Scale");
    CurrentLV = Descendant<kiln::ui::Text>(t, "CurrentLV");
    NextLV = Descendant<kiln::ui::Text>(t, "NextLV");
    CubeGroup = gameObject()->GetComponentInChildren<Group>(true);
    // CubeProgress goes through this handle rather than the raw pointer, so it reads 0 once the
    // group is destroyed.
    group_ = CubeGroup;
    if (!CubeGroup)
        kiln::Log::Error("CutBlock ", where, ": no Group of cubes; there is nothing to cut");
    if (NeedPower.size() < static_cast<size_t>(kTopRank + 1))
        kiln::Log::Error("CutBlock ", where, ": NeedPower has ", NeedPower.size(),
                         " entries, needs ", kTopRank + 1, "; missing thresholds read as 0");
    Power = 0;
}

void CutBlock::Start() {
    RefreshModel();
    RefreshProgress();
}

void CutBlock::Init() {
    RefreshModel();
    RefreshProgress();
}

float CutBlock::Need(int i) const {
    return i >= 0 && static_cast<size_t>(i) < NeedPower.size() ? NeedPower[static_cast<size_t>(i)]
                                                               : 0.0f;
}

float CutBlock::CubeProgress() const {
    return group_ ? group_->CubeProgress() : 0.0f;
}

void CutBlock::AddPower(float value) {
    Power += value;
    const int lastRank = static_cast<int>(NeedPower.size()) - 1;
    // The comparison is strict: with the default table, exactly 100 at rank 0 shows 100% and stays
    // there. The last table index also caps the rank, so a table of two entries stops at rank 1
    // and an empty one never ranks up.
    if (Rank < lastRank && Rank < kTopRank && Power > Need(Rank)) {
        ++Rank;
        RefreshModel();
    }
    RefreshProgress();
}

void CutBlock::RefreshModel() {
    if (CutTools) ToolManager::SetAllChildActiveState(CutTools, false, {Rank});
}

void CutBlock::RefreshProgress() {
    if (CurrentLV) CurrentLV->SetText(std::to_string(Rank + 1));
    if (NextLV) NextLV->SetText(std::to_string(Rank + 2));
    float p = 0;
    if (Rank == 0) {
        const float need = Need(0);
        p = need != 0 ? Power / need : 0.0f;
    } else {
        // Above rank 0 the bar covers only the stretch between two thresholds: 150 at rank 1 gives
        // (150 - 100) / (200 - 100) = 0.5, shown as 50%. Two missing thresholds give a span of 0,
        // which must not reach the division.
        const float span = Need(Rank) - Need(Rank - 1);
        p = span != 0 ? (Power - Need(Rank - 1)) / span : 0.0f;
    }
    if (Progress) Progress->SetFillAmount(p);
    if (Scale) Scale->SetText(std::to_string(static_cast<long long>(std::trunc(p * 100))) + "%");
}

namespace {
// Runs on the tool manager: the block may be switched off while it waits. (A routine of its
// own, not a queued std::function: the block's handle would not fit in one without heap.)
kiln::Routine MoveLater(float delay, kiln::Handle<CutBlock> self) {
    co_await kiln::WaitForSeconds(delay);
    // The block may be destroyed during the wait, so the handle is tested before use.
    if (!self) co_return;
    if (!self->NextPoint) {
        kiln::Log::Error("CutBlock ", self->transform()->Path(), ": no NextPoint to move to");
        co_return;
    }
    self->transform()->SetPosition(self->NextPoint->position());
}
}  // namespace

void CutBlock::MoveToNext() {
    if (IsNext) return;
    // Set before the routine starts, so repeated calls during the wait queue no second move.
    IsNext = true;
    kiln::StartRoutine(ToolManager::inst(), MoveLater(kMoveDelay, kiln::Handle<CutBlock>(this)));
}

}  // namespace meltrun
