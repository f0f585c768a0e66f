#pragma once
// A character that can go limp. Its body parts are child objects with colliders, listed
// with SetParts or, when none are listed, found as every descendant with a collider.
//   state 0 (alive): parts are kinematic and follow their transforms (animation, game
//                    code); the poses they had when alive are restored on revival.
//   state 1 (dead):  each part gets a dynamic Rigidbody (added if it has none), held to
//                    the nearest part above it by a ball joint at its own origin, so the
//                    character falls and tumbles as one. Parts never collide with each
//                    other. Colliders on the ragdoll's own object are disabled meanwhile
//                    (they would trap the parts) and enabled again on revival.
#include <vector>

#include "kiln/core/Component.h"
#include "kiln/core/Handle.h"
#include "kiln/core/Math.h"

namespace kiln {

class Transform;

class Ragdoll : public Component {
  public:
    static constexpr int kAlive = 0;
    static constexpr int kDead = 1;

    int state() const { return state_; }
    void SetState(int state);

    void SetParts(const std::vector<Transform*>& parts);
    std::vector<Transform*> parts() const;
    // Mass given to each part's body when the ragdoll adds it.
    float partMass = 1.0f;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    struct Part {
        Handle<Transform> transform;
        Vector3 localPosition;
        Quaternion localRotation;
    };
    void FindParts();
    void Apply();
    void Unjoin();

    std::vector<Part> parts_;
    bool listed_ = false;
    int state_ = kAlive;
    int group_ = 0;
    std::vector<int> joints_;
};

}  // namespace kiln
