#pragma once
// Physics: queries, the layer collision matrix, and the rules for trigger contacts.
//
// The simulation
//   Each World that uses physics gets a PhysicsWorld service. Every fixed step (0.02 s),
//   after FixedUpdate, it: syncs the colliders whose transforms moved since the last step
//   (only those: resting objects cost nothing), advances the dynamic bodies by one step
//   and writes their poses back to their transforms, then detects trigger contacts and
//   delivers the step's buffered callbacks.
//
// Trigger contacts (OnTriggerEnter / OnTriggerStay / OnTriggerExit on kiln::Component)
//   - A pair is two colliders, at least one of them a trigger and at least one of them
//     attached to a Rigidbody (on its own object or an ancestor, kinematic or dynamic).
//     Two colliders with no body never report, nor do two colliders of the same body.
//     Each collider is its own pair: two colliders of one object inside a trigger are two
//     pairs and give two callbacks of each kind. (Solid-solid pairs only collide.)
//   - Overlap is decided on the true shapes: boxes, spheres and capsules are tested in
//     closed form (a capsule meets a box with its edges rounded by 0.001, as Bullet's
//     shapes do), convex meshes by Bullet's GJK/EPA with margins of at most 0.001.
//     Shapes touching with a gap of up to Physics::kTouchTolerance (float rounding at
//     exact contact) count as touching; a gap of 0.001 does not.
//   - The layer collision matrix applies: pairs whose layers ignore each other never
//     report (and never collide). Layers are read at every step, so a change of an
//     object's layer or of the matrix takes effect at the next step (an overlapping pair
//     that becomes ignored gets its Exit).
//   - Per step: Enter on the first step a pair overlaps; Stay on every step it overlaps,
//     the first included (delivered after the Enter); Exit on the first step it no longer
//     overlaps. Within a step all Exits come first, then Enters, then Stays, each in the
//     order the colliders were enabled.
//   - Callbacks go, with the other collider as argument, to the active and enabled
//     components of both colliders' objects, and of the object owning each collider's
//     Rigidbody when that is another object (a collider on a child of the body).
//   - A collider that leaves the simulation while overlapping (disabled, its object
//     deactivated, Destroy requested, destroyed, or its shape turned degenerate) ends its
//     pairs silently: no Exit is sent to either side, as in mainstream engines. Enabled
//     again while still overlapping, it gets a fresh Enter. Callbacks may disable,
//     deactivate or destroy anything: later callbacks of the same step that involve a
//     collider which left are skipped, and nothing is delivered to an object that is no
//     longer active or whose destruction was requested.
//
// Queries (static functions on the current world)
//   Answer on the state of the last step plus every transform moved since (moved
//   colliders are synced first). Triggers are included unless QueryTriggers::Ignore is
//   passed. Colliders of objects whose destruction was requested are left out.
//   Results of OverlapBox / OverlapSphere come in creation order of the colliders.
#include <limits>
#include <vector>

#include "kiln/core/Math.h"

namespace kiln {

class Collider;
class Rigidbody;
class Transform;

enum class QueryTriggers { Collide, Ignore };

// How AddForce interprets its vector: a force over the next step (mass-dependent), an
// acceleration over the next step, an instant impulse (mass-dependent) or an instant
// change of velocity.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    float distance = 0;

    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

class Physics {
  public:
    static constexpr int kLayerCount = 32;
    static constexpr int AllLayers = -1;
    static constexpr float kTouchTolerance = 1e-5f;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The layer collision matrix: when ignored, colliders on those two layers never
    // collide nor report trigger contacts. Symmetric; the default collides everything.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    // Colliders touching a world-axis-aligned box.
    static std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                             int layerMask = AllLayers,
                                             QueryTriggers triggers = QueryTriggers::Collide);
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                                int layerMask = AllLayers,
                                                QueryTriggers triggers = QueryTriggers::Collide);
    // The same into `results` (cleared first), for queries made every frame: a vector kept
    // by the caller stops allocating once it has grown. Returns how many were found.
    static size_t OverlapBox(const Vector3& center, const Vector3& halfExtents,
                             std::vector<Collider*>& results, int layerMask = AllLayers,
                             QueryTriggers triggers = QueryTriggers::Collide);
    static size_t OverlapSphere(const Vector3& center, float radius,
                                std::vector<Collider*>& results, int layerMask = AllLayers,
                                QueryTriggers triggers = QueryTriggers::Collide);
    // Whether any collider overlaps the sphere: OverlapSphere's answer is not empty, asked
    // without making the list.
    static bool CheckSphere(const Vector3& center, float radius, int layerMask = AllLayers,
                            QueryTriggers triggers = QueryTriggers::Collide);
    // An empty list for those, with room for a busy moment already made: a component
    // keeping one as a member takes no heap on its first queries either.
    static std::vector<Collider*> KeptResults(size_t room = 32) {
        std::vector<Collider*> list;
        list.reserve(room);
        return list;
    }
    // Nearest collider hit along the ray within maxDistance. A zero direction hits nothing.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, int layerMask = AllLayers,
                        QueryTriggers triggers = QueryTriggers::Collide);
    static bool Raycast(const Vector3& origin, const Vector3& direction,
                        float maxDistance = kInfinity, int layerMask = AllLayers,
                        QueryTriggers triggers = QueryTriggers::Collide);

    static Vector3 gravity();
    static void SetGravity(const Vector3& g);
    // Pushes every moved transform into the physics state now (queries do this themselves).
    static void SyncTransforms();
};

}  // namespace kiln
