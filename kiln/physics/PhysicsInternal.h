#pragma once
// Internal to kiln/physics: the Bullet side of colliders, bodies and the world.
//
// Two Bullet worlds:
//   detect   every collider, as a plain collision object in a bounding-volume tree. It
//            forms no pairs: each step, every collider attached to a body asks the tree
//            for the colliders its box touches and tests those exactly. Only moved
//            colliders update the tree, so resting ones cost nothing. Queries use it too.
//   dynamics solid colliders only: static and kinematic ones as collision objects, each
//            dynamic body as one rigid body with a compound of its solid colliders (or
//            just the shape of its one solid, when that sits at the body's origin). It is
//            stepped only while a dynamic body is awake or a solid near one moved. A
//            body's compound is remade only when its members, shapes or settings change;
//            a collider moving within the body updates its child in place.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "kiln/core/PointerCounts.h"
#include "kiln/physics/Collider.h"
#include "kiln/physics/Physics.h"
#include "kiln/physics/PhysicsWorld.h"
#include "kiln/physics/Rigidbody.h"

namespace kiln::physics_detail {

// Flags kept in the detect world's collision filter group.
enum DetectFlags : int { kHasBody = 1, kTriggerFlag = 2 };
// Dynamics world groups.
enum DynamicsGroups : int { kStaticSolid = 1, kDynamicBody = 2, kKinematicSolid = 4 };
enum UserKind : int { kColliderObject = 1, kBodyObject = 2 };

inline btVector3 ToBt(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vector3 FromBt(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

struct BodyState;
struct ColliderState;

// Half-open [lo, hi) of a sorted list, for the insert order of new colliders.
struct IndexRange {
    size_t lo, hi;
};

// A collider and its place along a Morton curve, for sorting batches of new colliders.
struct MortonItem {
    uint32_t code;
    ColliderState* state;
};

// The exact-test view of a box, sphere or capsule, in one cache line: contact search reads it for
// every nearby collider.
struct alignas(64) ExactShape {
    ColliderShape::Kind kind = ColliderShape::Kind::Box;
    bool aligned = true;  // axes are the world's
    uint8_t axis = 1;     // a capsule's: 0 x, 1 y, 2 z
    // Box half extents; x is the radius of a sphere or capsule, y half a capsule's segment.
    Vector3 half{0, 0, 0};
    Vector3 position{0, 0, 0};  // world centre
    glm::mat3 axes{1.0f};       // world rotation
};

// One collider without a body near a body's collider, copied: any change to its box, flags
// or body rebuilds the lists that hold it. Each body collider's list is a run of entries,
// sorted by serial, in one store shared by all of them: a new run goes at the end, and
// when the store is full the runs still in use are packed into a second store and the two
// swap. Once a level's busiest moment has sized the stores, rebuilding a list, or building
// one for a body switched on mid-level, takes no heap.
struct NearbyEntry {
    uint32_t serial;
    int detectFlags;
    ColliderState* state;
    btVector3 aabbMin, aabbMax;
};

struct ColliderState {
    // From blocks of their own, in the order they are made (see Collider.cpp).
    static void* operator new(size_t size);
    static void operator delete(void* p);

    ExactShape exact;
    bool valid = false;  // in the Bullet worlds
    int detectFlags = 0;
    uint32_t serial = 0;  // new on every registration
    uint32_t slot = 0;
    Rigidbody* body = nullptr;     // the attached body, registered
    GameObject* object = nullptr;  // the owner's object
    btVector3 aabbMin, aabbMax;    // tight world box
    ColliderShape shape;
    Vector3 position{0, 0, 0};  // world pose of the shape
    Quaternion rotation{1, 0, 0, 0};
    bool posed = false;  // its pose, boxes and exact shape were made from those two

    Collider* owner = nullptr;
    bool registered = false;  // enabled and active
    bool queued = false;      // waiting in the moved list
    bool inDetect = false;
    bool pendingInsert = false;  // synced, waiting for the batched tree insert
    // On a body, its tree box is brought up to date only before a query: contact search
    // never looks body colliders up in the tree, and they move nearly every step.
    bool treeStale = false;
    bool hasShape = false;
    // `shape` is what Describe gave for `describedScale`, and no shape parameter changed
    // since: a collider that only moved keeps it.
    bool shapeCurrent = false;
    Vector3 describedScale{0, 0, 0};
    std::string problem;                        // last degeneracy logged
    std::shared_ptr<btCollisionShape> btShape;  // shared by colliders of the same shape
    btCollisionObject detect;
    std::unique_ptr<btCollisionObject> solid;  // static/kinematic solid in the dynamics world

    // For colliders on bodies: the colliders without a body whose boxes lie within a
    // margin of this one, reused while it stays inside that margin; a run of the world's
    // nearby store (see NearbyEntry).
    uint32_t nearbyBegin = 0, nearbyCount = 0;
    btVector3 nearbyMin, nearbyMax;
    bool nearbyCurrent = false;  // no collider of the list's reach changed since it was made
    // Its box at the last contact search, for the way it is heading (`stepMinKnown`).
    btVector3 stepMin;
    bool stepMinKnown = false;

    int compoundIndex = -1;
    btTransform compoundLocal;

    // The transforms FindBody last went through for it, from its own up to its body's or
    // to the root, and what it found: while no body came or went since (`walkedEpoch`,
    // WorldImpl::bodyEpoch), the same transforms give the same answer.
    static constexpr int kWalkKept = 4;
    const Transform* walked[kWalkKept] = {};
    int walkedCount = 0;  // none kept
    uint64_t walkedEpoch = 0;
    Rigidbody* walkedBody = nullptr;
};

struct BodyState {
    // Room for a few colliders from the start: a body first switched on mid-level (a
    // character going limp, a tool taken out) then finds it there.
    static constexpr size_t kMembersReserve = 4;
    BodyState() { members.reserve(kMembersReserve); }

    Rigidbody* owner = nullptr;
    bool registered = false;
    bool queued = false;
    bool rebuild = true;
    bool childMoved = false;   // a collider moved within it: new inertia and box
    bool singleShape = false;  // simulated with its one solid's shape instead of the compound
    std::vector<Collider*> members;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;  // for a body without solid colliders
    std::unique_ptr<btRigidBody> rb;
    bool hasWritten = false;
    Vector3 writtenPosition{0, 0, 0};
    Quaternion writtenRotation{1, 0, 0, 0};
    int depth = 0;
};

}  // namespace kiln::physics_detail

namespace kiln::physics_detail {

// The detect world keeps no pairs (contacts are found by querying the tree).
struct DetectFilter : btOverlapFilterCallback {
    const struct WorldImpl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Group/mask, layer matrix and self-collision groups for the dynamics world.
struct DynamicsFilter : btOverlapFilterCallback {
    const struct WorldImpl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// The detect world, with an insert that takes the box the tree should hold: the plain one
// derives the box from the shape, and the first move would then re-insert the leaf.
struct DetectWorld : btCollisionWorld {
    using btCollisionWorld::btCollisionWorld;
    void AddWithBox(btCollisionObject* object, int group, int mask, const btVector3& aabbMin,
                    const btVector3& aabbMax);
    // The colliders' detect objects, with their boxes grown by `slack`.
    void AddBatch(const std::vector<ColliderState*>& items, const btVector3& slack,
                  std::vector<btDbvtNode*>& level);
    // Remakes the tree over its leaves as they are, in Morton order (`items` and `level`
    // are work lists).
    void Rebuild(std::vector<ColliderState*>& items, std::vector<MortonItem>& work,
                 std::vector<MortonItem>& spare, std::vector<btDbvtNode*>& level);

  private:
    btDbvtNode* JoinNodes(btDbvtNode* a, btDbvtNode* b);
    // Pairs the nodes level by level into one subtree and returns its root.
    btDbvtNode* JoinLevels(std::vector<btDbvtNode*>& level);
    std::vector<btDbvtNode*> freeNodes;  // Rebuild's, taken from the old tree
};

struct WorldImpl {
    explicit WorldImpl(World& w);
    ~WorldImpl();
    WorldImpl(const WorldImpl&) = delete;
    WorldImpl& operator=(const WorldImpl&) = delete;

    // Registration, from the components.
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void QueueCollider(ColliderState& s);
    void AddBody(Rigidbody* r);
    void RemoveBody(Rigidbody* r);
    void QueueBody(BodyState& b);
    void BodyChanged(Rigidbody* r);

    void SyncMoved();
    void Step(double dt);

    // Ball joints between two dynamic bodies, pinned at a world point (ragdoll limbs).
    int AddJoint(Rigidbody* a, Rigidbody* b, const Vector3& worldPivot);
    void RemoveJoint(int id);

    bool LayersIgnored(int a, int b) const { return (ignore[a & 31] >> (b & 31)) & 1u; }
    void SetLayersIgnored(int a, int b, bool ignored);

    // Fills `out` (cleared first) with the colliders touching the shape, in creation order;
    // with `firstOnly`, with the first one found, if any (for a yes-or-no question).
    void Overlap(const ColliderShape& query, const Vector3& center, int layerMask,
                 QueryTriggers triggers, std::vector<Collider*>& out, bool firstOnly = false);
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                 float maxDistance, int layerMask, QueryTriggers triggers);

    World& world;
    // Small pools: Bullet's default 4,096-entry pools cost megabytes of zeroing at start-up,
    // and few pairs are ever kept (triggers keep none); more spill to the heap.
    static btDefaultCollisionConstructionInfo ConfigInfo() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        return info;
    }
    btDefaultCollisionConfiguration config{ConfigInfo()};
    btCollisionDispatcher detectDispatcher{&config};
    btDbvtBroadphase detectBroadphase;
    DetectWorld detectWorld{&detectDispatcher, &detectBroadphase, &config};
    btCollisionDispatcher dynDispatcher{&config};
    btDbvtBroadphase dynBroadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynWorld{&dynDispatcher, &dynBroadphase, &solver, &config};
    DetectFilter detectFilter;
    DynamicsFilter dynFilter;

    uint32_t ignore[32] = {};
    bool filtersStale = false;
    bool solidMoved = false;

    struct Slot {
        ColliderState* state = nullptr;
        uint32_t serial = 0;
    };
    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
    uint32_t nextSerial = 0;
    size_t registeredCount = 0;

    std::vector<ColliderState*> moved;
    std::vector<ColliderState*> pendingInserts;
    std::vector<ColliderState*> staleTreeBoxes;  // body colliders whose tree box lags
    // Colliders without a body moved in a sync of many: their tree boxes are set together.
    std::vector<ColliderState*> movedBoxes;
    bool bulkSync = false;
    std::vector<const btDbvtNode*> treeStack;  // VisitTree's, reused
    // InsertPending's, reused.
    std::vector<MortonItem> mortonWork, mortonSpare;
    std::vector<ColliderState*> spreadSorted;
    std::vector<IndexRange> spreadLevel, spreadNext;
    std::vector<btDbvtNode*> treeLevel;
    std::vector<BodyState*> movedBodies;
    std::vector<BodyState*> bodies;
    struct WriteItem {
        int depth;
        uint32_t index;
        BodyState* body;
    };
    std::vector<WriteItem> writeOrder;  // WriteBack's, reused
    struct FilterEntry {
        btCollisionObject* object;
        int group, mask;
    };
    std::vector<FilterEntry> filterEntries;  // RefreshFilters', reused
    // How many registered bodies each object carries: a collider looks for its body only on
    // the ancestors that have one.
    PointerCounts<GameObject> bodyHosts;

    struct Contact {
        uint64_t key;  // lower serial in the high half
        uint32_t slotA, slotB;
        uint32_t serialA() const { return static_cast<uint32_t>(key >> 32); }
        uint32_t serialB() const { return static_cast<uint32_t>(key); }
        bool operator<(const Contact& o) const { return key < o.key; }
    };
    std::vector<Contact> previous, current, exits, enters;
    std::vector<ColliderState*> candidates;
    std::vector<ColliderState*> overlapFound;  // Overlap's broadphase hits, reused
    std::vector<Collider*> checkFound;         // CheckSphere's answer, reused
    size_t insertedSinceOptimize = 0;
    std::vector<ColliderState*> bodyColliders;  // Detect's, reused
    std::vector<NearbyEntry> nearbyStore, nearbySpare;
    uint64_t removals = 0;   // bumps whenever a collider leaves; callbacks are checked against it
    uint64_t bodyEpoch = 1;  // bumps whenever a body is registered or leaves

    PhysicsWorld::Stats stats;

    // Colliders of one size (a block of cubes) share one Bullet shape instead of each
    // allocating and building its own. Sets `s.btShape` for `shape`; `s.shape` is still the
    // collider's old shape.
    void SetShape(ColliderState& s, const ColliderShape& shape);
    struct ShapeKey {
        int kind, axis;
        float x, y, z;
        bool operator==(const ShapeKey&) const = default;
    };
    static ShapeKey KeyOf(const ColliderShape& shape);
    // Re-keys the collider's own shape to `key` and resizes it in place, when no other
    // collider shares it: an object that grows or melts takes a new size every frame.
    bool ReshapeOwn(ColliderState& s, const ColliderShape& shape, const ShapeKey& key);
    struct ShapeKeyHash {
        size_t operator()(const ShapeKey& k) const;
    };
    std::unordered_map<ShapeKey, std::shared_ptr<btCollisionShape>, ShapeKeyHash> sharedShapes;
    ShapeKey lastShapeKey{};
    std::shared_ptr<btCollisionShape> lastShape;
    size_t sweepSharedAt = 64;  // drop the shapes nobody uses once the map grows this big

    struct Joint {
        int id;
        Rigidbody* a;
        Rigidbody* b;
        Vector3 pivot;
        std::unique_ptr<btPoint2PointConstraint> constraint;
    };
    std::vector<Joint> joints;
    int nextJointId = 1;

  private:
    void CreatePendingJoints();
    void DropJointsOf(BodyState& b, bool forget);
    void SyncCollider(ColliderState& s);
    void SyncSolid(ColliderState& s, Rigidbody* body);
    void SyncBody(BodyState& b);
    void RebuildBody(BodyState& b, const btTransform& pose);
    void InsertPending();
    // Brings the tree boxes of body colliders up to date, for a query.
    void UpdateStaleTreeBoxes();
    void UpdateMovedBoxes();
    // Calls `visit` with every collider whose tree box touches [lo, hi], in the order of
    // Bullet's own box query.
    template <class Visit>
    void VisitTree(const btVector3& lo, const btVector3& hi, Visit&& visit);
    Rigidbody* FindBody(ColliderState& s);
    void RemoveFromWorlds(ColliderState& s);
    void DetachFromBody(ColliderState& s);
    void RefreshFilters();
    void WriteBack();
    void Detect();
    void FindStaticContacts(ColliderState& s);
    // Calls `f` with every body collider whose current nearby list reaches the box of `o`.
    template <class F>
    void ForNearbyListsReaching(const ColliderState& o, F&& f);
    void SpoilNearby(const ColliderState& changed);
    void SpoilAllNearby();
    void DropFromNearby(const ColliderState& leaving);
    // Makes room for a run of `count` entries at the end of the nearby store.
    void ReserveNearby(size_t count);
    void TestPair(const ColliderState& s, const ColliderState& o);
    void Deliver();
    enum class Event { Enter, Stay, Exit };
    void Dispatch(Event e, const Contact& c);
    struct Pair {
        const Contact& contact;
        GameObject *objA, *objB;
        const Component *colliderA, *colliderB, *bodyA, *bodyB;
    };
    bool Send(GameObject* target, Collider* other, Event e, const Pair& p);
    ColliderState* Live(uint32_t slot, uint32_t serial) const;
    bool Accepts(const ColliderState& s, int layerMask, QueryTriggers triggers) const;
};

}  // namespace kiln::physics_detail
