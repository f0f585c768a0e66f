/*
 * Gates share one path: each physics step of flame contact arrives in OnTriggerStay, becomes an
 * amount of power and goes to the virtual LongAttack, which melts the lock through MeltLock.
 * MeltLock redraws through the virtual RefreshProgress, so a subclass can add to the display. What
 * happens to flame on an open gate, and what the runner gets on entering, is up to Door and
 * DoubleHand. Both give nothing while CurrentValue is above 0.
 */
#include "game/runner/Gates.h"

#include <cmath>

#include "game/core/UnityExtension.h"
#include "game/core/VFX.h"
#include "game/runner/RunPlayer.h"
#include "kiln/core/Log.h"
#include "kiln/core/Random.h"
#include "kiln/physics/Collider.h"
#include "kiln/render/Material.h"
#include "kiln/render/Renderer.h"
#include "kiln/render/SpriteRenderer.h"
#include "kiln/render/TextMesh.h"
#include "kiln/tween/Tweens.h"

namespace meltrun {
namespace {

const char* DoorTypeName(DoorType type) {
    switch (type) {
        case DoorType::Power:
            return "Power";
        case DoorType::Speed:
            return "Speed";
        case DoorType::Length:
            return "Length";
    }
    // Reached only by a value outside the enum.
    return "";
}

template <class T>
T* ChildComponent(kiln::Transform* parent, const char* path) {
    kiln::Transform* child = parent->Find(path);
    T* c = child ? child->gameObject()->GetComponent<T>() : nullptr;
    // A missing part is reported and returned as null; Door tests its parts before each use, so
    // the gate still works without them.
    if (!c) kiln::Log::Error(parent->Path(), ": no ", path, " with the component it needs");
    return c;
}

}  // namespace

// ---------------------------------------------------------------- LockedGate

void LockedGate::Awake() {
    TriggerItem::Awake();
    Progress = transform()->Find("Progress");
    if (kiln::Transform* bars = transform()->Find("Iron_Gate")) {
        // One material for every bar, so they all dissolve together (and draw together).
        if (auto* own = bars->gameObject()->GetComponent<kiln::Renderer>()) {
            // Called for its effect on the renderer, as the result is dropped. The shared material
            // is read after it and then given to every bar, so setting DoorMat once changes them
            // all.
            own->material();
            DoorMat = own->sharedMaterial();
            for (auto* r : bars->gameObject()->GetComponentsInChildren<kiln::Renderer>(true))
                r->SetSharedMaterial(DoorMat);
        }
    }
    if (!DoorMat || !Progress)
        kiln::Log::Error(transform()->Path(),
                         ": a gate needs a renderer on \"Iron_Gate\" and "
                         "a \"Progress\" child");
}

void LockedGate::RefreshProgress(float v) {
    if (DoorMat) DoorMat->SetFloat("_MaskOffset", v);
    if (Progress && Progress->childCount() > 0) {
        // A share of 1 gives -2.78, 0.5 gives 0 and 0 gives 2.78. Shares above 1 stop at the full
        // end and negative ones at the open end.
        const float x = v >= 0 ? 2.78f - 5.56f * std::min(v, 1.0f) : 2.78f;
        Progress->GetChild(0)->SetLocalPosition({x, 0.713f, 0});
    }
}

bool LockedGate::MeltLock(float p) {
    if (CurrentValue <= 0) return false;
    // Power beyond what is left is lost: with 3 left and p = 5 the lock ends at 0 and the result
    // is still true. Stopping at exactly 0 is what lets the subclasses compare with == 0.
    CurrentValue = std::max(CurrentValue - p, 0.0f);
    RefreshProgress(LockShare());
    return true;
}

void LockedGate::OnTriggerStay(kiln::Collider* other) {
    if (const std::optional<float> p = FlameStepPower(other)) LongAttack(*p);
}

// ---------------------------------------------------------------- Door

void Door::Awake() {
    LockedGate::Awake();
    Num = ChildComponent<kiln::TextMesh>(transform(), "Num");
    Name = ChildComponent<kiln::TextMesh>(transform(), "Name");
    Plane = ChildComponent<kiln::SpriteRenderer>(transform(), "Plane");
}

void Door::Start() {
    if (IsMove) {
        kiln::Vector3 p = transform()->position();
        p.x = 1.5f;
        transform()->SetPosition(p);
        // MoveTime is the time for one crossing, from 1.5 to -1.5; the endless yoyo then brings
        // the door back.
        kiln::tween::DOMoveX(transform(), -1.5f, MoveTime)
            .SetEase(kiln::Ease::Linear)
            .SetLoops(-1, kiln::LoopType::Yoyo);
    }
    RefreshUI();
    RefreshProgress(LockShare());
    if (Name) Name->text = DoorTypeName(doorType);
}

void Door::RefreshUI() {
    // Truncated just as in Hide, so the number shown is the number applied: 3.7 shows +3 and adds
    // 3.
    const int whole = static_cast<int>(std::trunc(std::fabs(Value)));
    if (Num) Num->text = (Value > 0 ? "+" : "-") + std::to_string(whole);
    if (Plane) Plane->color = Value > 0 ? kiln::Color(0, 1, 0, 1) : kiln::Color(1, 0, 0, 1);
}

void Door::LongAttack(float p) {
    // The step that opens the lock ends here too, so the value starts to grow only with the next
    // one.
    if (MeltLock(p)) return;
    if (CurrentValue == 0) {
        Value += p;
        RefreshUI();
    }
}

void Door::OnTriggerEnter(kiln::Collider* other) {
    if (IsPlayer(other) && CurrentValue <= 0) Hide();
}

void Door::Hide() {
    TriggerItem::Hide();
    gameObject()->SetActive(false);
    if (kiln::Transform* fx = VFX::GetResources("Door")) fx->SetPosition(transform()->position());
    // The cast to int drops the fraction toward zero, so -2.5 takes off 2.
    if (RunPlayer* runner = Runner())
        runner->AdjustNum(doorType, static_cast<int>(std::trunc(Value)));
}

// ---------------------------------------------------------------- RandomDoor

void RandomDoor::Start() {
    Door::Start();
    // Drawn after Door::Start, replacing whatever Value held. The empty RefreshUI keeps the
    // result, and any later rise from flame, off the sign.
    Value = static_cast<float>(kiln::Random::Range(MinNum, MaxNum));
}

// ---------------------------------------------------------------- DoubleHand

void DoubleHand::Start() {
    RefreshProgress(LockShare());
}

void DoubleHand::RefreshProgress(float v) {
    LockedGate::RefreshProgress(v);
    // Hides the indicator once the lock is open, and from the start if the gate begins open.
    if (Progress) UnityExtension::SetActiveBetter(Progress->gameObject(), v != 0);
}

void DoubleHand::LongAttack(float p) {
    // The result is ignored, so continued flame on an open gate has no effect, unlike on a Door.
    MeltLock(p);
}

void DoubleHand::OnceAttack(float p) {
    if (CurrentValue == 0) Value += p;
}

void DoubleHand::OnTriggerEnter(kiln::Collider* other) {
    if (!IsPlayer(other) || CurrentValue > 0) return;
    if (RunPlayer* runner = RunPlayer::Inst()) {
        runner->IsDoubleHand = true;
        runner->RefreshHand();
    }
}

}  // namespace meltrun
