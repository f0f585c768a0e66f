#pragma once
// The base of the objects along the track that react when the runner touches them. The
// runner's colliders carry the tag "Player"; the common contact handler hides the object
// (Hide) and then acts by ItemType.
//
// What a subclass replaces, in the order things happen:
//   Awake()                the creation step (call TriggerItem::Awake() first: it finds
//                          m_Collider)
//   Start()                the start step
//   Hide()                 what passing the object does to it (the common one disables the
//                          collider, except for the CutBlock kind)
//   OnTriggerEnter(other)  the contact handler; the common one is PlayerContact(other), which
//                          a replacement may call where it needs it
// Flames melting an object reach it through IMelt (see IFlame.h and FlameStepPower).
#include "game/runner/TriggerType.h"
#include "kiln/assets/ComponentRegistry.h"
#include "kiln/core/World.h"

namespace kiln {
class Collider;
}

namespace meltrun {

class RunPlayer;

class TriggerItem : public kiln::Component {
  public:
    static constexpr const char* kPlayerTag = "Player";

    TriggerType ItemType = TriggerType::Num;
    float Value = 0;
    kiln::Collider* m_Collider = nullptr;

    virtual void Hide();
    void OnTriggerEnter(kiln::Collider* other) override { PlayerContact(other); }

    // The common contact handler: for a collider tagged "Player", Hide() and then the
    // reaction of ItemType.
    void PlayerContact(kiln::Collider* other);

    // The runner the track calls into: the level controller's, else the one in the scene.
    static RunPlayer* Runner();
    static bool IsPlayer(const kiln::Collider* other);

    // Templated so that subclasses declare these fields on their own tables.
    template <class Table>
    static void DeclareFields(Table& f) {
        f.Add("ItemType", &TriggerItem::ItemType).Add("Value", &TriggerItem::Value);
    }

  protected:
    void Awake() override;

  private:
    void React();
};

}  // namespace meltrun
