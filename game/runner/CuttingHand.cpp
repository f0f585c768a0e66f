/*
 * Links a cutting tool's trigger to the runner's speed. Awake finds the parts below the tool and
 * Start subscribes to the relay's events. From then on a contact entering slows the runner through
 * EnterBlock, and one leaving may release it through ExitBlock. LV picks both the power and the
 * drag from their lists.
 */
#include "game/runner/CuttingHand.h"

#include <algorithm>

#include "game/runner/ChildTriggerEvent.h"
#include "game/runner/RunPlayer.h"
#include "kiln/core/Log.h"
#include "kiln/physics/Colliders.h"
#include "kiln/physics/Physics.h"

namespace meltrun {
namespace {

// The list entry at `index`, or the nearest end for a level outside 1..5 (logged once by
// Awake): the lists are authored for five levels.
float Entry(const std::vector<float>& list, int index) {
    if (list.empty()) return 0;
    return list[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size()) - 1))];
}

}  // namespace

void CuttingHand::DeclareFields(kiln::FieldTable<CuttingHand>& f) {
    f.Add("LV", &CuttingHand::LV)
        .Add("PowerList", &CuttingHand::PowerList)
        .Add("DragList", &CuttingHand::DragList)
        .RequireChild("AttackPoint");
}

float CuttingHand::Power() const {
    // Power counts levels from entry 0 and Drag from entry 1: with the default lists LV 3 gives
    // 16.5 here and 0.2 there.
    return Entry(PowerList, LV - 1);
}

float CuttingHand::Drag() const {
    return Entry(DragList, LV);
}

void CuttingHand::Awake() {
    AttackPoint = transform()->Find("AttackPoint");
    ChildTrigger = gameObject()->GetComponentInChildren<ChildTriggerEvent>(true);
    trigger_ = ChildTrigger;
    ChildCollider = gameObject()->GetComponentInChildren<kiln::CapsuleCollider>(true);
    // The path only when there is something to say: tools wake when first taken out.
    auto where = [this] { return transform()->Path(); };
    if (!AttackPoint) kiln::Log::Error("CuttingHand ", where(), ": no child \"AttackPoint\"");
    if (!ChildTrigger) kiln::Log::Error("CuttingHand ", where(), ": no ChildTriggerEvent below it");
    if (!ChildCollider) kiln::Log::Error("CuttingHand ", where(), ": no capsule collider below it");
    if (LV < 1 || LV > 5) kiln::Log::Error("CuttingHand ", where(), ": LV ", LV, " is not 1 to 5");
}

void CuttingHand::Start() {
    if (!ChildTrigger) return;
    ChildTrigger->onTriggerEnterEvent.AddListener([this](kiln::Collider* c) { OnEnter(c); });
    ChildTrigger->onTriggerExitEvent.AddListener([this](kiln::Collider* c) { OnExit(c); });
}

void CuttingHand::OnDestroy() {
    // The listeners added in Start hold a raw this, so they must not outlive the tool.
    if (trigger_) trigger_->CleanEvent();
}

void CuttingHand::OnEnter(kiln::Collider*) {
    if (RunPlayer* player = RunPlayer::Inst()) player->EnterBlock(Drag());
}

void CuttingHand::OnExit(kiln::Collider*) {
    // One cube leaving says nothing about the others, so the drag stays while a sphere slightly
    // smaller than the capsule still finds a cube at the attack point. If either part is missing,
    // the first exit releases the runner.
    if (AttackPoint && ChildCollider) {
        const float radius = ChildCollider->radius() - 0.025f;
        if (kiln::Physics::CheckSphere(AttackPoint->position(), radius, kCubeLayerMask)) return;
    }
    if (RunPlayer* player = RunPlayer::Inst()) player->ExitBlock();
}

}  // namespace meltrun
