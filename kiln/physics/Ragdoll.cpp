/*
 * Turns a character limp and back by switching the Rigidbody of each body part between simulated
 * and kinematic. The parts come from SetParts or, without a list, from a hierarchy search in
 * Awake, and each is stored with its local pose. State changes go through Apply, which can run
 * repeatedly because it drops the old joints before adding new ones. Joints live in the world's
 * physics service; only their ids are kept here.
 */
#include "kiln/physics/Ragdoll.h"

#include <algorithm>

#include "kiln/core/GameObject.h"
#include "kiln/core/Log.h"
#include "kiln/core/Transform.h"
#include "kiln/core/World.h"
#include "kiln/physics/Collider.h"
#include "kiln/physics/PhysicsInternal.h"
#include "kiln/physics/PhysicsWorld.h"
#include "kiln/physics/Rigidbody.h"

namespace kiln {
namespace {
// Starts at 1 because a group_ of 0 means none has been assigned yet.
int g_nextRagdollGroup = 1;
}

void Ragdoll::SetParts(const std::vector<Transform*>& parts) {
    parts_.clear();
    for (Transform* t : parts)
        if (t) parts_.push_back({t, t->localPosition(), t->localRotation()});
    // Set even for an empty list, so Awake won't replace the caller's choice with a search.
    listed_ = true;
    if (state_ == kDead) Apply();
}

std::vector<Transform*> Ragdoll::parts() const {
    std::vector<Transform*> out;
    for (const Part& p : parts_)
        if (Transform* t = p.transform.get()) out.push_back(t);
    return out;
}

void Ragdoll::Awake() {
    if (group_ == 0) group_ = g_nextRagdollGroup++;
    if (!listed_) FindParts();
    Apply();
}

void Ragdoll::OnDestroy() {
    Unjoin();
}

void Ragdoll::Unjoin() {
    if (joints_.empty()) return;
    if (auto* physics = world().FindService<PhysicsWorld>())
        for (int id : joints_)
            physics->impl().RemoveJoint(id);
    joints_.clear();
}

void Ragdoll::FindParts() {
    parts_.clear();
    gameObject()->VisitHierarchy(true, [&](const GameObject* g) {
        // The root is skipped because Apply treats its colliders as the character's own.
        if (g != gameObject() && g->GetComponent<Collider>()) {
            Transform* t = g->transform();
            parts_.push_back({t, t->localPosition(), t->localRotation()});
        }
        return true;
    });
    if (parts_.empty()) Log::Warning("Ragdoll on ", transform()->Path(), " has no body parts");
}

void Ragdoll::SetState(int state) {
    if (state != kAlive && state != kDead) {
        Log::Error("Ragdoll on ", transform()->Path(),
                   ": state must be 0 (alive) or 1 (dead), got ", state);
        return;
    }
    // Also protects the saved pose: a repeated kDead would overwrite it with the limp one.
    if (state == state_) return;
    if (state == kDead) {
        // Remember the living pose, to stand up in it again.
        for (Part& p : parts_) {
            if (Transform* t = p.transform.get()) {
                p.localPosition = t->localPosition();
                p.localRotation = t->localRotation();
            }
        }
    }
    state_ = state;
    Apply();
}

void Ragdoll::Apply() {
    if (!gameObject()) return;
    if (group_ == 0) group_ = g_nextRagdollGroup++;
    const bool dead = state_ == kDead;
    // The character's own colliders would trap the limp parts.
    for (Collider* c : gameObject()->GetComponents<Collider>())
        c->SetEnabled(!dead);
    Unjoin();
    for (Part& p : parts_) {
        Transform* t = p.transform.get();
        if (!t) continue;
        Rigidbody* body = t->gameObject()->GetComponent<Rigidbody>();
        if (!dead) {
            // A part without a body was never made limp here, so its pose is left alone.
            if (body) {
                body->SetKinematic(true);
                t->SetLocalPosition(p.localPosition);
                t->SetLocalRotation(p.localRotation);
            }
            continue;
        }
        if (!body) {
            body = t->gameObject()->AddComponent<Rigidbody>();
            body->SetMass(partMass);
        }
        body->SetSelfCollisionGroup(group_);
        body->SetUseGravity(true);
        body->SetKinematic(false);
        body->WakeUp();
    }
    if (!dead) return;
    // Each part hangs on the nearest part above it.
    auto& physics = world().GetService<PhysicsWorld>();
    // A second pass, since a child listed before its parent would otherwise find no body to join.
    for (Part& p : parts_) {
        Transform* t = p.transform.get();
        if (!t) continue;
        // Transforms that aren't parts are passed over: with hand > wrist > arm and no wrist in
        // the list, the hand joins the arm. Stopping at the ragdoll's own transform leaves the
        // topmost parts without a joint.
        for (Transform* up = t->parent(); up && up != transform(); up = up->parent()) {
            Rigidbody* above = up->gameObject()->GetComponent<Rigidbody>();
            const bool isPart = std::any_of(parts_.begin(), parts_.end(),
                                            [&](const Part& q) { return q.transform.get() == up; });
            if (!isPart || !above) continue;
            const int id = physics.impl().AddJoint(t->gameObject()->GetComponent<Rigidbody>(),
                                                   above, t->position());
            // An id of 0 is not stored, and the search still ends at this ancestor.
            if (id) joints_.push_back(id);
            break;
        }
    }
}

}  // namespace kiln
