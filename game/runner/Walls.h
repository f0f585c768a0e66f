#pragma once
// Walls across the track.
//
// Wall: breaks when the runner passes ("Model" hidden, "Fragment", the broken wall, shown).
// EndWall: a wall after the end of the track that the runner's body (layer 9) breaks,
// setting the runner's multiplier ("Value" shows "x" and Multiple); as a box it opens
// instead (the flag "IsOpen" of its first child's animator).
// ReboundDoor: knocks back whatever of the runner's enters it, every time.
#include "game/runner/TriggerItem.h"

namespace kiln {
class Animator;
class BoxCollider;
class TextMesh;
}  // namespace kiln

namespace meltrun {

class Wall : public TriggerItem {
  public:
    kiln::Transform* Model = nullptr;
    kiln::Transform* Fragment = nullptr;

    void Hide() override;

    template <class Table>
    static void DeclareFields(Table& f) {
        TriggerItem::DeclareFields(f);
        f.RequireChild("Model").RequireChild("Fragment");
    }

  protected:
    void Awake() override;
};

class EndWall : public TriggerItem {
  public:
    static constexpr int kBodyLayer = 9;

    float Multiple = 1;
    bool IsBox = false;
    kiln::Transform* Model = nullptr;
    kiln::Transform* Fragment = nullptr;
    kiln::TextMesh* Num = nullptr;
    kiln::Animator* animator = nullptr;

    void OnTriggerEnter(kiln::Collider* other) override;
    void Hide() override;

    static void DeclareFields(kiln::FieldTable<EndWall>& f);

  protected:
    void Awake() override;
};

class ReboundDoor : public kiln::Component {
  public:
    kiln::BoxCollider* Collider = nullptr;

    void OnTriggerEnter(kiln::Collider* other) override;

  protected:
    void Awake() override;
};

}  // namespace meltrun
