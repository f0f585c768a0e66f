#pragma once
// Gates across the track.
//
// LockedGate: what Door and DoubleHand share: a lock of MaxValue that flames melt down to 0
// (CurrentValue), drawn by the bars of "Iron_Gate" (their material's "_MaskOffset" is the
// share of the lock left, so they dissolve as it melts) and by the lock indicator
// "Progress", whose first child slides from x = -2.78 (full) to 2.78 (open).
//
// Door: changes the runner's Power, Speed or Length by its Value once its lock is open
// ("Num" shows the sign and the whole number, "Plane" is green when positive, red
// otherwise). Flame that keeps playing on an open gate raises the value. RandomDoor draws
// its value from MinNum to MaxNum (exclusive) when it starts and never shows it.
//
// DoubleHand: once open, gives the runner its second flamethrower.
#include <memory>

#include "game/runner/IFlame.h"
#include "game/runner/TriggerItem.h"

namespace kiln {
class Material;
class SpriteRenderer;
class TextMesh;
}  // namespace kiln

namespace meltrun {

class LockedGate : public TriggerItem, public IMelt {
  public:
    float MaxValue = 0;
    float CurrentValue = 0;
    std::shared_ptr<kiln::Material> DoorMat;
    kiln::Transform* Progress = nullptr;

    // Shows `v`, the share of the lock left (1 full, 0 open).
    virtual void RefreshProgress(float v);
    // CurrentValue / MaxValue, 0 when MaxValue is 0.
    float LockShare() const { return MaxValue == 0 ? 0.0f : CurrentValue / MaxValue; }

    void OnTriggerStay(kiln::Collider* other) override;

    template <class Table>
    static void DeclareFields(Table& f) {
        TriggerItem::DeclareFields(f);
        f.Add("MaxValue", &LockedGate::MaxValue)
            .Add("CurrentValue", &LockedGate::CurrentValue)
            .RequireChild("Iron_Gate")
            .RequireChild("Progress");
    }

  protected:
    void Awake() override;
    // Takes `p` off the lock; false when it was already open.
    bool MeltLock(float p);
};

class Door : public LockedGate {
  public:
    bool IsMove = false;
    float MoveTime = 3;
    kiln::TextMesh* Num = nullptr;
    kiln::TextMesh* Name = nullptr;
    kiln::SpriteRenderer* Plane = nullptr;
    DoorType doorType = DoorType::Power;

    virtual void RefreshUI();
    void LongAttack(float power) override;
    void OnceAttack(float) override {}
    void Hide() override;
    void OnTriggerEnter(kiln::Collider* other) override;

    template <class Table>
    static void DeclareFields(Table& f) {
        LockedGate::DeclareFields(f);
        f.Add("IsMove", &Door::IsMove)
            .Add("MoveTime", &Door::MoveTime)
            .Add("doorType", &Door::doorType)
            .RequireChild("Num")
            .RequireChild("Name")
            .RequireChild("Plane");
    }

  protected:
    void Awake() override;
    void Start() override;
};

class RandomDoor : public Door {
  public:
    int MaxNum = 10;
    int MinNum = -10;
    float ChangeTime = 3;

    RandomDoor() { MoveTime = 3; }
    void RefreshUI() override {}

    template <class Table>
    static void DeclareFields(Table& f) {
        Door::DeclareFields(f);
        f.Add("MaxNum", &RandomDoor::MaxNum)
            .Add("MinNum", &RandomDoor::MinNum)
            .Add("ChangeTime", &RandomDoor::ChangeTime);
    }

  protected:
    void Start() override;
};

class DoubleHand : public LockedGate {
  public:
    void RefreshProgress(float v) override;
    void LongAttack(float power) override;
    void OnceAttack(float power) override;
    void OnTriggerEnter(kiln::Collider* other) override;

  protected:
    void Start() override;
};

}  // namespace meltrun
