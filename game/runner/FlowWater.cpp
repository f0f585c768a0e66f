/*
 * Carries an amount of molten metal to the cut block as a timed run. OnEnable empties the flow,
 * SetScale fills it, and Finish starts the routine that moves it and hands CurrentValue to
 * AddPower. The flow then goes back through VFX::RemoveResources, whether or not the block took
 * the metal.
 */
#include "game/runner/FlowWater.h"

#include <algorithm>

#include "game/core/GameContral.h"
#include "game/core/VFX.h"
#include "game/runner/CutBlock.h"
#include "kiln/core/Log.h"
#include "kiln/routine/RoutineScheduler.h"
#include "kiln/tween/Tweens.h"

namespace meltrun {

void FlowWater::Awake() {
    Model = transform()->Find("Model");
    if (!Model) kiln::Log::Error("FlowWater ", transform()->Path(), ": no child \"Model\"");
}

void FlowWater::OnEnable() {
    CurrentValue = 0;
    if (Model) Model->SetLocalScale({0, 0, 0});
    // The run leaves the root squeezed to 0.4 in x and 0.6 in z, which a reused flow must not
    // inherit.
    transform()->SetLocalScale({1, 1, 1});
}

void FlowWater::SetScale(float progress, float value) {
    if (Model) Model->SetLocalScale({progress, progress, progress});
    CurrentValue = value;
}

void FlowWater::Finish() {
    kiln::StartRoutine(this, IFinish());
}

kiln::Routine FlowWater::IFinish() {
    CutBlock* block = GameContral::Inst() ? GameContral::Inst()->cutBlock : nullptr;
    if (!block || !block->LiquidEnter) {
        kiln::Log::Error("FlowWater: the level has no cut block with a LiquidEnter; ", CurrentValue,
                         " of molten metal is lost");
        VFX::RemoveResources(transform());
        co_return;
    }
    // The block may be destroyed during the waits, so both later uses check this handle.
    kiln::Handle<CutBlock> target(block);
    kiln::Transform* t = transform();
    // Durations cannot be negative: a flow already past its goal gets there at once.
    const double t1 =
        std::max(0.0, static_cast<double>((t->position().x - kChannelX) / kSideSpeed));
    const double t2 = std::max(
        0.0,
        static_cast<double>((block->LiquidEnter->position().z - t->position().z) / kChannelSpeed));

    // The sideways move spans all of t1, while the flow narrows in z for the first 60% and in x
    // for the rest. From x 1.08, t1 is 5 / 10 = 0.5 s, split into 0.3 and 0.2.
    kiln::tween::DOMoveX(t, kChannelX, t1);
    kiln::tween::DOScaleZ(t, 0.6f, t1 * 0.6);
    co_await kiln::WaitForSeconds(t1 * 0.6);
    kiln::tween::DOScaleX(t, 0.4f, t1 * 0.4);
    co_await kiln::WaitForSeconds(t1 * 0.4);
    if (target && target->LiquidEnter)
        kiln::tween::DOMoveZ(t, target->LiquidEnter->position().z, t2);
    co_await kiln::WaitForSeconds(t2);

    // Poured before the flow goes back to its pool (which ends this routine).
    const float amount = CurrentValue;
    if (!target) {
        kiln::Log::Error("FlowWater: the cut block is gone; ", amount, " of molten metal is lost");
    } else if (target->IsNext) {
        kiln::Log::Warning("FlowWater: molten metal (", amount,
                           ") reached the cut block after its cut; it adds nothing");
    } else {
        target->AddPower(amount);
    }
    VFX::RemoveResources(t);
}

}  // namespace meltrun
