/*
 * Holds the settings of a physics component and passes them on to a Bullet body that may not exist
 * at a given moment. Enabling registers the component with the PhysicsWorld and watches its
 * transform; after that, setting changes and transform moves are reported to the world, which
 * works on the shared BodyState. Setters store their value in the component as well, so it is
 * there when no btRigidBody is. Velocity reads prefer the live body, and forces go through
 * Simulated, which brings pending work up to date first and drops the force if no dynamic body
 * results.
 */
#include "kiln/physics/Rigidbody.h"

#include <cmath>

#include "kiln/core/GameObject.h"
#include "kiln/core/Log.h"
#include "kiln/core/World.h"
#include "kiln/physics/PhysicsInternal.h"
#include "kiln/physics/PhysicsWorld.h"

namespace kiln {

using physics_detail::FromBt;
using physics_detail::ToBt;

Rigidbody::Rigidbody() : state_(std::make_unique<physics_detail::BodyState>()) {
    MarkKind<Rigidbody>();
    state_->owner = this;
}

Rigidbody::~Rigidbody() {
    // OnDisable leaves world_ set, so the registered flag is what tells whether there is still
    // something to remove.
    if (world_ && state_->registered) world_->impl().RemoveBody(this);
}

void Rigidbody::OnEnable() {
    world_ = &world().GetService<PhysicsWorld>();
    transform()->AddWatcher(this);
    world_->impl().AddBody(this);
}

void Rigidbody::OnDisable() {
    transform()->RemoveWatcher(this);
    if (world_) world_->impl().RemoveBody(this);
}

void Rigidbody::OnTransformChanged(Transform*) {
    // The move is queued, not applied here; Simulated checks the queued flag so that a force never
    // acts on an outdated pose.
    if (world_ && state_->registered) world_->impl().QueueBody(*state_);
}

void Rigidbody::Changed() {
    if (world_ && state_->registered) world_->impl().BodyChanged(this);
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic == kinematic_) return;
    // Clears the stored velocities, which the getters fall back to without a simulated body. If
    // there is no such body yet, values set earlier are kept.
    if (kinematic && state_->rb) {
        velocity_ = Vector3(0);
        angularVelocity_ = Vector3(0);
    }
    kinematic_ = kinematic;
    Changed();
}

void Rigidbody::SetMass(float mass) {
    // Zero, negative, infinite and NaN masses stop here, before anything is stored or the world is
    // told.
    if (!std::isfinite(mass) || !(mass > 0)) {
        Log::Error("Rigidbody on ", gameObject() ? transform()->Path() : std::string("?"),
                   ": mass ", mass, " must be positive; kept ", mass_);
        return;
    }
    mass_ = mass;
    Changed();
}

void Rigidbody::SetUseGravity(bool use) {
    if (use == useGravity_) return;
    useGravity_ = use;
    Changed();
}

void Rigidbody::SetDrag(float linear) {
    // Negative drag becomes 0. Bullet takes both dampings in one call, so the angular value is
    // passed again unchanged.
    drag_ = std::max(0.0f, linear);
    if (state_->rb) state_->rb->setDamping(drag_, angularDrag_);
}

void Rigidbody::SetAngularDrag(float angular) {
    angularDrag_ = std::max(0.0f, angular);
    if (state_->rb) state_->rb->setDamping(drag_, angularDrag_);
}

Vector3 Rigidbody::velocity() const {
    return state_->rb ? FromBt(state_->rb->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(const Vector3& v) {
    // Stored even when a body is live, since the value must survive without one; activate comes
    // first because a sleeping body would not move.
    velocity_ = v;
    if (state_->rb) {
        state_->rb->activate(true);
        state_->rb->setLinearVelocity(ToBt(v));
    }
}

Vector3 Rigidbody::angularVelocity() const {
    return state_->rb ? FromBt(state_->rb->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    angularVelocity_ = w;
    if (state_->rb) {
        state_->rb->activate(true);
        state_->rb->setAngularVelocity(ToBt(w));
    }
}

namespace {
// The simulated body, created now if it is due (forces right after AddComponent work).
btRigidBody* Simulated(PhysicsWorld* world, physics_detail::BodyState& state, bool kinematic) {
    // Disabled and kinematic bodies yield null, which callers treat as nothing to do. The body is
    // tested again after the sync, because syncing need not leave one in the world.
    if (!world || !state.registered || kinematic) return nullptr;
    if (!state.rb || state.queued) world->SyncTransforms();
    return state.rb && state.rb->isInWorld() ? state.rb.get() : nullptr;
}
}  // namespace

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    btRigidBody* rb = Simulated(world_, *state_, kinematic_);
    if (!rb) return;
    rb->activate(true);  // sleeping bodies ignore forces
    switch (mode) {
        case ForceMode::Force:
            rb->applyCentralForce(ToBt(force));
            break;
        case ForceMode::Acceleration:
            // Bullet divides by mass, so multiplying by it first cancels out: an acceleration of 3
            // on mass 2 becomes force 6, which again gives 3.
            rb->applyCentralForce(ToBt(force * mass_));
            break;
        case ForceMode::Impulse:
            rb->applyCentralImpulse(ToBt(force));
            break;
        case ForceMode::VelocityChange:
            rb->setLinearVelocity(rb->getLinearVelocity() + ToBt(force));
            break;
    }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    btRigidBody* rb = Simulated(world_, *state_, kinematic_);
    if (!rb) return;
    rb->activate(true);
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            rb->applyTorque(t);
            break;
        case ForceMode::Acceleration:
            // Inverting the inverse inertia tensor gives the inertia itself, the rotational
            // counterpart of multiplying by mass in AddForce.
            rb->applyTorque(rb->getInvInertiaTensorWorld().inverse() * t);
            break;
        case ForceMode::Impulse:
            rb->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            rb->setAngularVelocity(rb->getAngularVelocity() + t);
            break;
    }
}

void Rigidbody::AddExplosionForce(float strength, const Vector3& center, float radius,
                                  float upwardsModifier, ForceMode mode) {
    btRigidBody* rb = Simulated(world_, *state_, kinematic_);
    if (!rb || !(radius > 0) || !std::isfinite(strength)) return;
    const Vector3 position = FromBt(rb->getCenterOfMassPosition());
    const float distance = glm::length(position - center);
    if (distance >= radius) return;
    // Only the direction uses the lowered centre; the falloff keeps the true distance. With
    // strength 10, radius 4, a body 1 unit to the side and a modifier of 1, the push is 7.5, aimed
    // 45 degrees upwards.
    Vector3 direction = position - (center - Vector3(0, upwardsModifier, 0));
    const float len = glm::length(direction);
    // A body exactly at the apparent centre has no direction to normalise, so it is pushed
    // straight up.
    direction = len > 1e-6f ? direction / len : Vector3(0, 1, 0);
    AddForce(direction * (strength * (1.0f - distance / radius)), mode);
}

bool Rigidbody::IsSleeping() const {
    return state_->rb && state_->rb->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (state_->rb) state_->rb->activate(true);
}

void Rigidbody::Sleep() {
    if (!state_->rb) return;
    // Velocities are cleared before the state changes, so a later wake-up does not resume the old
    // motion.
    state_->rb->setLinearVelocity(btVector3(0, 0, 0));
    state_->rb->setAngularVelocity(btVector3(0, 0, 0));
    state_->rb->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::SetSelfCollisionGroup(int group) {
    if (group == selfGroup_) return;
    selfGroup_ = group;
    if (world_) world_->impl().filtersStale = true;
}

}  // namespace kiln
