/*
 * Gives game code static physics calls that act on whichever world is current. Every call looks up
 * that world's PhysicsWorld afresh through one helper and forwards to it, so no state is kept here
 * and a change of world takes effect at the next call. Without a world the helper logs an error
 * and the call does nothing or returns a neutral answer: false, an empty list or the default
 * gravity. The shorter overloads wrap the fuller ones, so each query has one path into the world.
 */
#include "kiln/physics/Physics.h"

#include "kiln/core/GameObject.h"
#include "kiln/core/Log.h"
#include "kiln/core/World.h"
#include "kiln/physics/Collider.h"
#include "kiln/physics/PhysicsWorld.h"

namespace kiln {
namespace {
// `what` is the public function's name, put in the log so that the failing call can be told apart.
// Callers must test the result for null.
PhysicsWorld* Current(const char* what) {
    World* w = World::Current();
    if (!w) {
        Log::Error("Physics.", what, ": there is no current world");
        return nullptr;
    }
    return &w->GetService<PhysicsWorld>();
}
}  // namespace

// A miss leaves `collider` null, so both accessors return null then instead of dereferencing it.
Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}
Transform* RaycastHit::transform() const {
    return collider ? collider->transform() : nullptr;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (auto* p = Current("IgnoreLayerCollision")) p->IgnoreLayerCollision(a, b, ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    auto* p = Current("GetIgnoreLayerCollision");
    // False also stands for "no world", the same answer as for a pair that collides.
    return p && p->GetIgnoreLayerCollision(a, b);
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           int layerMask, QueryTriggers triggers) {
    std::vector<Collider*> out;
    OverlapBox(center, halfExtents, out, layerMask, triggers);
    return out;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggers triggers) {
    std::vector<Collider*> out;
    OverlapSphere(center, radius, out, layerMask, triggers);
    return out;
}

size_t Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                           std::vector<Collider*>& results, int layerMask, QueryTriggers triggers) {
    // Cleared before the world is looked up: otherwise a reused list would still hold the previous
    // query's colliders when there is no world.
    results.clear();
    if (auto* p = Current("OverlapBox"))
        p->OverlapBox(center, halfExtents, results, layerMask, triggers);
    return results.size();
}

size_t Physics::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results,
                              int layerMask, QueryTriggers triggers) {
    results.clear();
    if (auto* p = Current("OverlapSphere"))
        p->OverlapSphere(center, radius, results, layerMask, triggers);
    return results.size();
}

bool Physics::CheckSphere(const Vector3& center, float radius, int layerMask,
                          QueryTriggers triggers) {
    auto* p = Current("CheckSphere");
    return p && p->CheckSphere(center, radius, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, int layerMask, QueryTriggers triggers) {
    auto* p = Current("Raycast");
    if (!p) {
        // The world's own Raycast resets `hit` too; doing it here keeps a reused hit from showing
        // an old collider.
        hit = RaycastHit{};
        return false;
    }
    return p->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      int layerMask, QueryTriggers triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

Vector3 Physics::gravity() {
    auto* p = Current("gravity");
    // Matches the gravity a new physics world starts with; change both together.
    return p ? p->gravity() : Vector3(0, -9.81f, 0);
}

void Physics::SetGravity(const Vector3& g) {
    // Without a world the value is dropped, not saved for a later one.
    if (auto* p = Current("SetGravity")) p->SetGravity(g);
}

void Physics::SyncTransforms() {
    if (auto* p = Current("SyncTransforms")) p->SyncTransforms();
}

}  // namespace kiln
