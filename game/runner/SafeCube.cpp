/*
 * Flame contact feeds LongAttack, which melts the body. Once TempValue reaches 0 the safe vanishes
 * and a money box takes its place. Hide, by contrast, finishes the run.
 */
#include "game/runner/SafeCube.h"

#include "game/core/VFX.h"
#include "game/runner/RunPlayer.h"
#include "kiln/core/Log.h"
#include "kiln/physics/Collider.h"
#include "kiln/tween/Tweens.h"

namespace meltrun {

void SafeCube::Awake() {
    TriggerItem::Awake();
    body.Find(transform(), Value);
    // Melting works on TempValue, and Value stays as the full amount to measure it against.
    TempValue = Value;
    if (Value <= 0) kiln::Log::Error("SafeCube ", transform()->Path(), ": Value must be above 0");
}

void SafeCube::Hide() {
    if (RunPlayer* runner = Runner()) runner->Finish();
}

void SafeCube::OnTriggerStay(kiln::Collider* other) {
    if (const std::optional<float> p = FlameStepPower(other)) LongAttack(*p);
}

void SafeCube::LongAttack(float power) {
    RefreshProgress(body.Melt(TempValue, Value, power));
    if (TempValue == 0) OpenMoneyBox();
}

void SafeCube::RefreshProgress(float v) {
    // A melted safe must no longer be touched.
    if (v == 0 && m_Collider) m_Collider->SetEnabled(false);
}

void SafeCube::OpenMoneyBox() {
    const kiln::Vector3 at = transform()->position();
    // The safe goes first, so it disappears even if no box can be had.
    gameObject()->SetActive(false);
    kiln::Transform* box = VFX::GetResources(kMoneyBox);
    if (!box) return;
    auto* pickup = box->gameObject()->GetComponent<TriggerItem>();
    if (!pickup || !pickup->m_Collider) {
        kiln::Log::Error("SafeCube: the effect \"", kMoneyBox,
                         "\" is not a pickup with a collider");
        return;
    }
    pickup->m_Collider->SetEnabled(true);
    pickup->Value = static_cast<float>(RewardNum);
    box->SetPosition(at);
    // Starts almost at nothing so that the box pops up to full size.
    box->SetLocalScale({0.01f, 0.01f, 0.01f});
    kiln::tween::DOScale(box, 1.0f, 0.25).SetEase(kiln::Ease::OutBack);
}

}  // namespace meltrun
