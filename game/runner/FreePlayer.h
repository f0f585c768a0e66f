#pragma once
// The player's walker in the free mode. Dragging a finger moves a ground target in the
// drag's direction (screen up is away from the camera); the walker walks after it and
// collects every character it touches. The target stays inside the map's area.
#include "kiln/assets/ComponentRegistry.h"
#include "kiln/core/Component.h"
#include "kiln/core/Handle.h"
#include "kiln/core/Math.h"

namespace meltrun {

class AdjustModel;
class FollowTip;
class LookAtArrow;

class FreePlayer : public kiln::Component {
  public:
    float MoveSpeed = 6;
    // Pixels a finger must move from where it went down before the target moves.
    float DeadZone = 12;
    // Half the size of the square the target may move in, around the scene's origin.
    float AreaHalfSize = 18;

    kiln::Handle<kiln::Transform> GroundTarget;  // "GroundTarget", a sibling made at wake-up
    kiln::Handle<AdjustModel> Model;             // "Model"
    kiln::Handle<FollowTip> Label;               // "Label"
    kiln::Handle<LookAtArrow> Arrow;             // "Arrow"

    void OnTriggerEnter(kiln::Collider* other) override;

    static void DeclareFields(kiln::FieldTable<FreePlayer>& f) {
        f.Add("MoveSpeed", &FreePlayer::MoveSpeed)
            .Add("DeadZone", &FreePlayer::DeadZone)
            .Add("AreaHalfSize", &FreePlayer::AreaHalfSize);
    }

  protected:
    void Awake() override;
    void Update() override;

  private:
    void ReadFinger();
    bool dragging_ = false;
    kiln::Vector2 dragStart_{0, 0};
};

}  // namespace meltrun
