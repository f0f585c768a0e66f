#pragma once
// A rigid body moves the colliders on its object and on its descendants (down to the
// next Rigidbody).
//   Kinematic: moved by game code through its transform; it pushes dynamic bodies and
//              reports trigger contacts, but forces do not move it.
//   Dynamic:   moved by the simulation (gravity, forces, collisions); each step writes
//              its pose back to its transform. Setting its transform teleports it.
// Forces on a sleeping body wake it first. Settings may be changed at any time.
#include <memory>

#include "kiln/core/Component.h"
#include "kiln/core/Transform.h"
#include "kiln/physics/Physics.h"

namespace kiln {

namespace physics_detail {
struct BodyState;
struct WorldImpl;
}  // namespace physics_detail
class PhysicsWorld;

class Rigidbody : public Component, public TransformWatcher {
  public:
    using KindSelf = Rigidbody;
    Rigidbody();
    ~Rigidbody() override;

    bool isKinematic() const { return kinematic_; }
    void SetKinematic(bool kinematic);
    float mass() const { return mass_; }
    // Must be positive and finite; other values are logged and ignored.
    void SetMass(float mass);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    float drag() const { return drag_; }
    void SetDrag(float linear);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float angular);

    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(const Vector3& w);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // Pushes the body away from `center`: full strength at the centre, falling off linearly
    // to nothing at `radius`, measured to the body's position. `upwardsModifier` moves the
    // apparent centre down by that much, so the push also lifts.
    void AddExplosionForce(float strength, const Vector3& center, float radius,
                           float upwardsModifier = 0, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    // Bodies sharing a non-zero group never collide with each other (a ragdoll's parts).
    int selfCollisionGroup() const { return selfGroup_; }
    void SetSelfCollisionGroup(int group);

    void OnTransformChanged(Transform* transform) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend struct physics_detail::WorldImpl;
    void Changed();

    std::unique_ptr<physics_detail::BodyState> state_;
    PhysicsWorld* world_ = nullptr;
    bool kinematic_ = false;
    bool useGravity_ = true;
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    int selfGroup_ = 0;
    Vector3 velocity_{0, 0, 0};  // kept while there is no simulated body
    Vector3 angularVelocity_{0, 0, 0};
};

}  // namespace kiln
