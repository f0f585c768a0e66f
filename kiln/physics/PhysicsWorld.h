#pragma once
// The per-world physics service (Bullet behind it). It hooks the fixed step and answers
// the Physics:: queries for its world; colliders and bodies register with it themselves.
#include <memory>
#include <vector>

#include "kiln/core/World.h"
#include "kiln/physics/Physics.h"

namespace kiln {

namespace physics_detail {
struct WorldImpl;
}

class PhysicsWorld : public WorldService {
  public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    // One physics step of fixedDeltaTime; the FixedStep hook calls it after FixedUpdate.
    void Step();
    void SyncTransforms();

    // The colliders overlapping a box or sphere, into `out` (cleared first); the Physics
    // facade offers the forms that return a new list.
    void OverlapBox(const Vector3& center, const Vector3& halfExtents, std::vector<Collider*>& out,
                    int layerMask, QueryTriggers triggers);
    void OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& out,
                       int layerMask, QueryTriggers triggers);
    // Whether any collider overlaps the sphere (it stops at the first one found).
    bool CheckSphere(const Vector3& center, float radius, int layerMask, QueryTriggers triggers);
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                 float maxDistance, int layerMask, QueryTriggers triggers);

    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool GetIgnoreLayerCollision(int a, int b) const;
    Vector3 gravity() const;
    void SetGravity(const Vector3& g);

    struct Stats {
        size_t colliders = 0;       // registered colliders
        size_t candidatePairs = 0;  // broadphase pairs examined last step
        size_t contacts = 0;        // overlapping pairs last step
        size_t synced = 0;          // colliders re-synced last step
        size_t bodiesRebuilt = 0;   // dynamic bodies whose collision shape was remade last step
        bool simulated = false;     // whether dynamic bodies were advanced last step
    };
    const Stats& stats() const;

    physics_detail::WorldImpl& impl() { return *impl_; }

  private:
    World& world_;
    std::unique_ptr<physics_detail::WorldImpl> impl_;
    int hook_ = 0;
};

}  // namespace kiln
