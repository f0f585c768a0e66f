/*
 * Turns flame contact into melting and into batches of molten metal. Each contact step in
 * OnTriggerStay gets its power from FlameStepPower, shrinks the block through MeltBody and adds
 * the same power to Consume, the content of the current flow. Release finishes that flow and opens
 * a new one, either from SetConsume when the flow is full or from Update when contact has stopped.
 */
#include "game/runner/IronCube.h"

#include <algorithm>

#include "game/core/VFX.h"
#include "game/runner/FlowWater.h"
#include "kiln/core/Log.h"
#include "kiln/core/Time.h"
#include "kiln/physics/Collider.h"
#include "kiln/render/MeshRenderer.h"

namespace meltrun {

void IronCube::Awake() {
    TriggerItem::Awake();
    body.Find(transform(), Value);
    TempValue = Value;
    kiln::Transform* show = transform()->Find("Model/Show");
    auto* renderer = show ? show->gameObject()->GetComponent<kiln::Renderer>() : nullptr;
    ShowMat = renderer ? renderer->material() : nullptr;
    if (ShowMat) ShowMat->SetColor("_HologramColor", {0, 0, 0, 1});
    if (Value <= 0) kiln::Log::Error("IronCube ", transform()->Path(), ": Value must be above 0");
}

void IronCube::Start() {
    Item::Start();
    // A Value of 300 makes a flow full at 99. It has to be set before SetConsume, which divides by
    // it.
    OnceWaterPower = Value * kFlowShare;
    CreatFlowWater();
    SetConsume(0);
}

void IronCube::Update() {
    TimeValue += static_cast<float>(kiln::Time::deltaTime());
    if (TimeValue > kReleaseDelay && Consume > kReleaseMinimum) {
        TimeValue = 0;
        Release();
    }
}

void IronCube::OnTriggerStay(kiln::Collider* other) {
    const std::optional<float> p = FlameStepPower(other);
    if (!p) return;
    LongAttack(*p);
    SetConsume(*p);
    TimeValue = 0;
}

void IronCube::LongAttack(float power) {
    RefreshProgress(body.Melt(TempValue, Value, power));
}

void IronCube::RefreshProgress(float v) {
    if (ShowMat) {
        // Three quarters left gives t = 0.5; half left or less gives full red.
        const float t = std::clamp((1 - v) * 2, 0.0f, 1.0f);
        ShowMat->SetColor("_HologramColor", {t, 0, 0, 1});
    }
    // The exact comparison works because Melt clamps what is left to 0.
    if (v == 0) {
        if (m_Collider) m_Collider->SetEnabled(false);
        gameObject()->SetActive(false);
    }
}

void IronCube::CreatFlowWater() {
    Water = nullptr;
    water_.reset();
    kiln::Transform* flow = VFX::GetResources(EffectName);
    if (!flow) return;
    Water = flow->gameObject()->GetComponent<FlowWater>();
    water_ = Water;
    if (!Water) {
        kiln::Log::Error("IronCube ", transform()->Path(), ": the effect \"", EffectName,
                         "\" has no FlowWater");
        VFX::RemoveResources(flow);
        return;
    }
    flow->SetPosition(transform()->position());
}

void IronCube::SetConsume(float value) {
    Consume += value;
    if (water_) water_->SetScale(OnceWaterPower > 0 ? Consume / OnceWaterPower : 0, Consume);
    if (Consume >= OnceWaterPower && OnceWaterPower > 0) Release();
}

// Whatever Consume holds beyond OnceWaterPower leaves with this flow; it is not carried over to
// the next one.
void IronCube::Release() {
    if (water_) water_->Finish();
    CreatFlowWater();
    Consume = 0;
}

}  // namespace meltrun
