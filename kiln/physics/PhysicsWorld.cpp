#include "kiln/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "kiln/core/GameObject.h"
#include "kiln/core/Log.h"
#include "kiln/physics/ExactOverlap.h"
#include "kiln/physics/PhysicsInternal.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

namespace kiln {
namespace physics_detail {
namespace {

constexpr float kTol = Physics::kTouchTolerance;
// Bullet's default margin (0.04) rounds box edges; ours keeps shapes true to 0.001.
constexpr float kShapeMargin = 0.001f;
// How far around a body's collider its list of nearby colliders reaches, and how much
// further ahead along its last step's move: as many steps as this, up to a cap (a jump is
// no heading).
constexpr float kNearbyMargin = 0.1f;
constexpr float kLeadSteps = 4.0f;
constexpr float kMaxLead = 1.0f;
// New colliders synced together from this many on grow a balanced part of the tree.
constexpr size_t kBalancedBatch = 64;
// Room the per-step lists start with, so that a level's busiest moments find it there
// instead of growing the lists in the middle of play: contacts and candidates (a tool in a
// block of cubes touches a hundred or two), and a body collider's nearby list.
constexpr size_t kContactsReserve = 256;
constexpr size_t kNearbyReserve = 2048;

// Whether none of the `n` floats is an infinity or a NaN (an exponent of all ones), told by
// their bits without a branch each: a moving collider checks its whole matrix every step.
template <class T>
bool AllFinite(const T& value) {
    constexpr size_t n = sizeof(T) / sizeof(uint32_t);
    static_assert(sizeof(T) == n * sizeof(float), "floats only");
    uint32_t bits[n];
    std::memcpy(bits, &value, sizeof(bits));
    // An exponent of all ones carries into the sign bit when one more is added to it.
    uint32_t carry = 0;
    for (size_t i = 0; i < n; ++i)
        carry |= (bits[i] & 0x7f800000u) + 0x00800000u;
    return (carry & 0x80000000u) == 0;
}
bool Finite(const Vector3& v) {
    return AllFinite(v);
}
bool Finite(const Quaternion& q) {
    return AllFinite(q);
}
bool Finite(const Matrix4& m) {
    return AllFinite(m);
}

ColliderState* StateOf(const btBroadphaseProxy* p) {
    auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
    return static_cast<ColliderState*>(o->getUserPointer());
}

int LayerOf(const btCollisionObject* o) {
    if (o->getUserIndex() == kColliderObject)
        return static_cast<ColliderState*>(o->getUserPointer())->owner->gameObject()->layer();
    return static_cast<BodyState*>(o->getUserPointer())->owner->gameObject()->layer();
}

int SelfGroupOf(const btCollisionObject* o) {
    if (o->getUserIndex() != kBodyObject) return 0;
    return static_cast<BodyState*>(o->getUserPointer())->owner->selfCollisionGroup();
}

bool Exact(const ColliderShape& s) {
    return s.kind != ColliderShape::Kind::ConvexMesh;
}

Ball BallOf(const ExactShape& e) {
    return {e.position, e.half.x};
}

Capsule CapsuleOf(const ExactShape& e) {
    const Vector3 along = e.axes[e.axis] * e.half.y;
    return {e.position - along, e.position + along, e.half.x};
}

// The rounding of a box's edges in Bullet: our margin, or less on a thin box.
float BoxMargin(const Vector3& half) {
    return std::min(kShapeMargin, std::min({half.x, half.y, half.z}) * 0.5f);
}

// Exact test of a box against a sphere.
bool BoxTouch(const ExactShape& box, const Ball& ball) {
    if (box.aligned) return OverlapsAligned(box.position, box.half, ball, kTol);
    return Overlaps(OrientedBox{box.position, box.axes, box.half}, ball, kTol);
}

// A capsule meets the box with its edges rounded by the margin, as Bullet's own shapes
// always met it (a box shrunk by the margin, the capsule grown by it): the runner's
// pickups near cube corners start on the same step as they always have.
bool BoxTouch(const ExactShape& box, Capsule capsule) {
    const float margin = BoxMargin(box.half);
    const Vector3 core = box.half - margin;
    capsule.radius += margin;
    if (box.aligned) return OverlapsAligned(box.position, core, capsule, kTol);
    return Overlaps(OrientedBox{box.position, box.axes, core}, capsule, kTol);
}

// Exact test of two box, sphere or capsule shapes at their world poses.
bool ExactTouch(const ExactShape& a, const ExactShape& b) {
    using K = ColliderShape::Kind;
    // Ordered box, capsule, sphere, so that `a` is the first of the pair in that order.
    auto rank = [](K k) { return k == K::Box ? 0 : k == K::Capsule ? 1 : 2; };
    if (rank(a.kind) > rank(b.kind)) return ExactTouch(b, a);
    switch (a.kind) {
        case K::Box:
            if (b.kind == K::Box) {
                if (a.aligned && b.aligned)
                    return OverlapsAligned(a.position, a.half, b.position, b.half, kTol);
                return Overlaps(OrientedBox{a.position, a.axes, a.half},
                                OrientedBox{b.position, b.axes, b.half}, kTol);
            }
            if (b.kind == K::Capsule) return BoxTouch(a, CapsuleOf(b));
            return BoxTouch(a, BallOf(b));
        case K::Capsule:
            if (b.kind == K::Capsule) return Overlaps(CapsuleOf(a), CapsuleOf(b), kTol);
            return Overlaps(CapsuleOf(a), BallOf(b), kTol);
        default:
            return Overlaps(BallOf(a), BallOf(b), kTol);
    }
}

void SetExact(ExactShape& e, const ColliderShape& s, const Vector3& position,
              const glm::mat3& axes) {
    using K = ColliderShape::Kind;
    e.kind = s.kind;
    if (s.kind == K::Box) {
        e.half = s.halfExtents;
    } else {
        // The same segment as Bullet's capsule: its cylinder part, never negative.
        const float segment = s.kind == K::Capsule ? std::max(0.0f, s.height - 2 * s.radius) : 0;
        e.half = Vector3(s.radius, segment / 2, 0);
    }
    e.axis = static_cast<uint8_t>(s.axis);
    e.position = position;
    e.axes = axes;
    e.aligned = axes == glm::mat3(1.0f);
}

ExactShape MakeExact(const ColliderShape& s, const Vector3& position, const glm::mat3& axes) {
    ExactShape e;
    SetExact(e, s, position, axes);
    return e;
}

// Signed distance test through Bullet's GJK/EPA, for convex meshes.
bool GjkTouch(const btCollisionShape* a, const btTransform& ta, const btCollisionShape* b,
              const btTransform& tb) {
    struct Result : btDiscreteCollisionDetectorInterface::Result {
        btScalar distance = BT_LARGE_FLOAT;
        void setShapeIdentifiersA(int, int) override {}
        void setShapeIdentifiersB(int, int) override {}
        void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
            distance = std::min(distance, depth);
        }
    } result;
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector gjk(static_cast<const btConvexShape*>(a),
                          static_cast<const btConvexShape*>(b), &simplex, &epa);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = ta;
    input.m_transformB = tb;
    gjk.getClosestPoints(input, result, nullptr);
    return result.distance <= kTol;
}

bool Touch(const ColliderState& a, const ColliderState& b) {
    // (The exact view's kind is the shape's.)
    if (a.exact.kind != ColliderShape::Kind::ConvexMesh &&
        b.exact.kind != ColliderShape::Kind::ConvexMesh)
        return ExactTouch(a.exact, b.exact);
    return GjkTouch(a.btShape.get(), a.detect.getWorldTransform(), b.btShape.get(),
                    b.detect.getWorldTransform());
}

bool BoxesTouch(const btVector3& amin, const btVector3& amax, const btVector3& bmin,
                const btVector3& bmax) {
    return amin.x() <= bmax.x() + kTol && bmin.x() <= amax.x() + kTol &&
           amin.y() <= bmax.y() + kTol && bmin.y() <= amax.y() + kTol &&
           amin.z() <= bmax.z() + kTol && bmin.z() <= amax.z() + kTol;
}

// Gives a shape made for `s`'s kind (and a capsule's axis) the sizes `s` describes: a
// shape built fresh and one resized in place come out the same, bit for bit.
void Reshape(btCollisionShape& held, const ColliderShape& s) {
    using K = ColliderShape::Kind;
    switch (s.kind) {
        case K::Box: {
            auto& box = static_cast<btBoxShape&>(held);
            box = btBoxShape(ToBt(s.halfExtents));
            box.setMargin(BoxMargin(s.halfExtents));
            return;
        }
        case K::Sphere:
            static_cast<btSphereShape&>(held) = btSphereShape(s.radius);
            return;
        case K::Capsule: {
            const float cylinder = std::max(0.0f, s.height - 2 * s.radius);
            if (s.axis == 0)
                static_cast<btCapsuleShapeX&>(held) = btCapsuleShapeX(s.radius, cylinder);
            else if (s.axis == 2)
                static_cast<btCapsuleShapeZ&>(held) = btCapsuleShapeZ(s.radius, cylinder);
            else
                static_cast<btCapsuleShape&>(held) = btCapsuleShape(s.radius, cylinder);
            return;
        }
        case K::ConvexMesh:
            return;  // hulls are never shared, so never resized
    }
}

std::unique_ptr<btCollisionShape> BuildShape(const ColliderShape& s) {
    using K = ColliderShape::Kind;
    std::unique_ptr<btCollisionShape> shape;
    switch (s.kind) {
        case K::Box:
            shape = std::make_unique<btBoxShape>(btVector3(1, 1, 1));
            break;
        case K::Sphere:
            shape = std::make_unique<btSphereShape>(1.0f);
            break;
        case K::Capsule:
            if (s.axis == 0)
                shape = std::make_unique<btCapsuleShapeX>(1.0f, 1.0f);
            else if (s.axis == 2)
                shape = std::make_unique<btCapsuleShapeZ>(1.0f, 1.0f);
            else
                shape = std::make_unique<btCapsuleShape>(1.0f, 1.0f);
            break;
        case K::ConvexMesh: {
            auto hull = std::make_unique<btConvexHullShape>();
            for (const Vector3& v : *s.vertices)
                hull->addPoint(ToBt(v * s.scale), false);
            hull->recalcLocalAabb();
            hull->setMargin(kShapeMargin);
            return hull;
        }
    }
    if (shape) Reshape(*shape, s);
    return shape;
}

// Where a collider's shape sits in its body's frame, from the local transforms between the
// two: unlike a difference of world poses it stays bit for bit the same while only the body
// moves. (Bullet's bodies carry no scale: the body's own scale goes into the offset.)
btTransform PoseInBody(const Transform& collider, const Vector3& center, const Transform& body) {
    Vector3 position = center;
    Quaternion rotation(1, 0, 0, 0);
    for (const Transform* t = &collider; t && t != &body; t = t->parent()) {
        position = t->localPosition() + t->localRotation() * (t->localScale() * position);
        rotation = t->localRotation() * rotation;
    }
    return btTransform(ToBt(glm::normalize(rotation)), ToBt(body.lossyScale() * position));
}

bool SamePose(const Vector3& p0, const Quaternion& q0, const Vector3& p1, const Quaternion& q1) {
    const Vector3 d = p0 - p1;
    return glm::dot(d, d) < 1e-10f && std::fabs(glm::dot(q0, q1)) > 1.0f - 1e-7f;
}

// Spreads the low 10 bits of `v` three bits apart (for a 3-D Morton code).
uint32_t SpreadBits(uint32_t v) {
    uint32_t x = v & 0x3ffu;
    x = (x | x << 16) & 0x030000ffu;
    x = (x | x << 8) & 0x0300f00fu;
    x = (x | x << 4) & 0x030c30c3u;
    x = (x | x << 2) & 0x09249249u;
    return x;
}

// Sorts `items` along a Morton curve through the centres of their boxes (one scale for all
// axes, so a long track splits along its length), 1,024 cells along the longest axis.
// Ties keep the given order.
void MortonSort(std::vector<ColliderState*>& items, std::vector<MortonItem>& work,
                std::vector<MortonItem>& spare) {
    work.clear();
    if (items.size() < 3) return;
    btVector3 lo = items[0]->aabbMin + items[0]->aabbMax, hi = lo;
    for (const ColliderState* s : items) {
        lo.setMin(s->aabbMin + s->aabbMax);
        hi.setMax(s->aabbMin + s->aabbMax);
    }
    const btScalar extent = (hi - lo)[(hi - lo).maxAxis()];
    const btScalar scale = extent > 0 ? btScalar(1023) / extent : 0;
    for (ColliderState* s : items) {
        const btVector3 q = (s->aabbMin + s->aabbMax - lo) * scale;
        const uint32_t code = SpreadBits(static_cast<uint32_t>(q.x())) |
                              SpreadBits(static_cast<uint32_t>(q.y())) << 1 |
                              SpreadBits(static_cast<uint32_t>(q.z())) << 2;
        work.push_back({code, s});
    }
    // Ten bits at a time, least significant first, each pass stable (a radix sort).
    spare.resize(work.size());
    for (int shift = 0; shift < 30; shift += 10) {
        uint32_t count[1025] = {};
        for (const MortonItem& m : work)
            ++count[((m.code >> shift) & 0x3ff) + 1];
        for (int b = 0; b < 1024; ++b)
            count[b + 1] += count[b];
        for (const MortonItem& m : work)
            spare[count[(m.code >> shift) & 0x3ff]++] = m;
        work.swap(spare);
    }
    for (size_t k = 0; k < work.size(); ++k)
        items[k] = work[k].state;
}

// Reorders Morton-sorted `items` so that inserting them one by one grows a balanced tree:
// the median of the whole set first, then the medians of both halves, and so on, level by
// level. Items in track order would otherwise grow a chain, and every insert would walk it.
void SpreadOrder(std::vector<ColliderState*>& items, std::vector<ColliderState*>& sorted,
                 std::vector<IndexRange>& level, std::vector<IndexRange>& next) {
    if (items.size() < 3) return;
    sorted.assign(items.begin(), items.end());
    level.assign(1, {0, sorted.size()});
    items.clear();
    while (!level.empty()) {
        next.clear();
        for (const IndexRange r : level) {
            const size_t mid = r.lo + (r.hi - r.lo) / 2;
            items.push_back(sorted[mid]);
            if (mid > r.lo) next.push_back({r.lo, mid});
            if (r.hi > mid + 1) next.push_back({mid + 1, r.hi});
        }
        level.swap(next);
    }
}

}  // namespace

void DetectWorld::AddWithBox(btCollisionObject* object, int group, int mask,
                             const btVector3& aabbMin, const btVector3& aabbMax) {
    object->setWorldArrayIndex(m_collisionObjects.size());
    m_collisionObjects.push_back(object);
    object->setBroadphaseHandle(
        getBroadphase()->createProxy(aabbMin, aabbMax, object->getCollisionShape()->getShapeType(),
                                     object, group, mask, m_dispatcher1));
}

// Many leaves at once, in Morton order: paired level by level into one subtree, which joins
// the tree at its root. Bullet's own insert walks down from the root for every leaf. The
// proxies and nodes are Bullet's own, allocated as it does, so it removes them as usual.
void DetectWorld::AddBatch(const std::vector<ColliderState*>& items, const btVector3& slack,
                           std::vector<btDbvtNode*>& level) {
    auto& broadphase = static_cast<btDbvtBroadphase&>(*getBroadphase());
    btDbvt& tree = broadphase.m_sets[0];
    auto newNode = [] { return new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode(); };
    level.clear();
    for (ColliderState* s : items) {
        btCollisionObject* object = &s->detect;
        const btVector3 lo = s->aabbMin - slack, hi = s->aabbMax + slack;
        auto* proxy = new (btAlignedAlloc(sizeof(btDbvtProxy), 16))
            btDbvtProxy(lo, hi, object, s->detectFlags, -1);
        proxy->stage = broadphase.m_stageCurrent;
        proxy->m_uniqueId = ++broadphase.m_gid;
        btDbvtNode* leaf = newNode();
        leaf->volume = btDbvtVolume::FromMM(lo, hi);
        leaf->data = proxy;
        leaf->childs[1] = nullptr;
        proxy->leaf = leaf;
        btDbvtProxy*& stage = broadphase.m_stageRoots[broadphase.m_stageCurrent];
        proxy->links[0] = nullptr;
        proxy->links[1] = stage;
        if (stage) stage->links[0] = proxy;
        stage = proxy;
        object->setWorldArrayIndex(m_collisionObjects.size());
        m_collisionObjects.push_back(object);
        object->setBroadphaseHandle(proxy);
        level.push_back(leaf);
    }
    tree.m_leaves += static_cast<int>(items.size());
    btDbvtNode* batch = JoinLevels(level);
    tree.m_root = tree.m_root ? JoinNodes(tree.m_root, batch) : batch;
    tree.m_root->parent = nullptr;
}

btDbvtNode* DetectWorld::JoinNodes(btDbvtNode* a, btDbvtNode* b) {
    btDbvtNode* node;
    if (freeNodes.empty()) {
        node = new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();
    } else {
        node = new (freeNodes.back()) btDbvtNode();
        freeNodes.pop_back();
    }
    node->childs[0] = a;
    node->childs[1] = b;
    Merge(a->volume, b->volume, node->volume);
    a->parent = b->parent = node;
    return node;
}

btDbvtNode* DetectWorld::JoinLevels(std::vector<btDbvtNode*>& level) {
    while (level.size() > 1) {
        size_t out = 0;
        for (size_t k = 0; k + 1 < level.size(); k += 2)
            level[out++] = JoinNodes(level[k], level[k + 1]);
        if (level.size() % 2) level[out++] = level.back();
        level.resize(out);
    }
    return level[0];
}

// The leaves keep their boxes; the nodes above them are freed and made anew.
void DetectWorld::Rebuild(std::vector<ColliderState*>& items, std::vector<MortonItem>& work,
                          std::vector<MortonItem>& spare, std::vector<btDbvtNode*>& level) {
    btDbvt& tree = static_cast<btDbvtBroadphase&>(*getBroadphase()).m_sets[0];
    items.clear();
    if (!tree.m_root) return;
    level.assign(1, tree.m_root);
    while (!level.empty()) {
        btDbvtNode* n = level.back();
        level.pop_back();
        if (n->isleaf()) {
            items.push_back(StateOf(static_cast<const btBroadphaseProxy*>(n->data)));
            continue;
        }
        level.push_back(n->childs[0]);
        level.push_back(n->childs[1]);
        freeNodes.push_back(n);  // as many as the new tree needs
    }
    MortonSort(items, work, spare);
    for (ColliderState* s : items)
        level.push_back(static_cast<btDbvtProxy*>(s->detect.getBroadphaseHandle())->leaf);
    tree.m_root = JoinLevels(level);
    tree.m_root->parent = nullptr;
    for (btDbvtNode* n : freeNodes)  // none left over, as a tree of n leaves has n - 1 others
        btAlignedFree(n);
    freeNodes.clear();
}

bool DetectFilter::needBroadphaseCollision(btBroadphaseProxy*, btBroadphaseProxy*) const {
    return false;
}

bool DynamicsFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const int g0 = SelfGroupOf(o0);
    if (g0 != 0 && g0 == SelfGroupOf(o1)) return false;
    return !impl->LayersIgnored(LayerOf(o0), LayerOf(o1));
}

// ------------------------------------------------------------------ world

WorldImpl::WorldImpl(World& w) : world(w) {
    detectFilter.impl = this;
    dynFilter.impl = this;
    detectBroadphase.getOverlappingPairCache()->setOverlapFilterCallback(&detectFilter);
    dynBroadphase.getOverlappingPairCache()->setOverlapFilterCallback(&dynFilter);
    // Resting objects must cost nothing per step: no whole-world box updates, and no
    // per-step re-optimisation proportional to the number of resting leaves.
    detectWorld.setForceUpdateAllAabbs(false);
    dynWorld.setForceUpdateAllAabbs(false);
    // The detect tree is only queried: no pair search when objects move.
    detectBroadphase.m_deferedcollide = true;
    dynWorld.setGravity(btVector3(0, -9.81f, 0));
    for (auto* list : {&previous, &current})
        list->reserve(kContactsReserve);
    exits.reserve(kContactsReserve / 4);
    checkFound.reserve(1);  // all a yes-or-no query keeps
    enters.reserve(kContactsReserve / 4);
    candidates.reserve(kContactsReserve);
    staleTreeBoxes.reserve(kBalancedBatch);
    treeStack.reserve(kBalancedBatch);
    overlapFound.reserve(kContactsReserve);
    for (auto* list : {&spreadSorted, &bodyColliders})
        list->reserve(kBalancedBatch);
    for (auto* list : {&mortonWork, &mortonSpare})
        list->reserve(kBalancedBatch);
    for (auto* list : {&spreadLevel, &spreadNext})
        list->reserve(kBalancedBatch / 2);
    writeOrder.reserve(kBalancedBatch);
    freeSlots.reserve(kContactsReserve);
    nearbyStore.reserve(kNearbyReserve);
    nearbySpare.reserve(kNearbyReserve);
}

WorldImpl::~WorldImpl() {
    // Normally every component has left already (objects die before services).
    for (Slot& slot : slots) {
        if (!slot.state) continue;
        ColliderState& s = *slot.state;
        RemoveFromWorlds(s);
        s.registered = false;
        s.queued = false;
        s.body = nullptr;
        s.owner->world_ = nullptr;
    }
    for (Joint& j : joints)
        if (j.constraint) dynWorld.removeConstraint(j.constraint.get());
    joints.clear();
    for (BodyState* b : bodies) {
        if (b->rb && b->rb->isInWorld()) dynWorld.removeRigidBody(b->rb.get());
        b->rb.reset();
        b->registered = false;
        b->queued = false;
        b->members.clear();
        b->owner->world_ = nullptr;
    }
}

size_t WorldImpl::ShapeKeyHash::operator()(const ShapeKey& k) const {
    uint64_t h = static_cast<uint64_t>(k.kind * 4 + k.axis);
    for (const float f : {k.x, k.y, k.z})
        h = (h ^ std::bit_cast<uint32_t>(f + 0.0f)) * 0x9E3779B97F4A7C15ull;  // -0 as +0
    return static_cast<size_t>(h ^ (h >> 29));
}

WorldImpl::ShapeKey WorldImpl::KeyOf(const ColliderShape& shape) {
    using K = ColliderShape::Kind;
    ShapeKey key{static_cast<int>(shape.kind), 0, 0, 0, 0};
    if (shape.kind == K::Box) {
        key.x = shape.halfExtents.x;
        key.y = shape.halfExtents.y;
        key.z = shape.halfExtents.z;
    } else {
        key.x = shape.radius;
        if (shape.kind == K::Capsule) {
            key.y = shape.height;
            key.axis = shape.axis;
        }
    }
    return key;
}

void WorldImpl::SetShape(ColliderState& s, const ColliderShape& shape) {
    if (shape.kind == ColliderShape::Kind::ConvexMesh) {
        s.btShape = BuildShape(shape);
        return;
    }
    const ShapeKey key = KeyOf(shape);
    // Colliders come in runs of one size (a level's cubes): try the last one first.
    if (lastShape && key == lastShapeKey) {
        s.btShape = lastShape;
        return;
    }
    if (auto it = sharedShapes.find(key); it != sharedShapes.end()) {
        lastShapeKey = key;
        lastShape = it->second;
        s.btShape = lastShape;
        return;
    }
    if (ReshapeOwn(s, shape, key)) return;
    if (sharedShapes.size() >= sweepSharedAt) {
        std::erase_if(sharedShapes,
                      [](const auto& entry) { return entry.second.use_count() == 1; });
        sweepSharedAt = std::max<size_t>(64, sharedShapes.size() * 2);
    }
    lastShapeKey = key;
    lastShape = BuildShape(shape);
    sharedShapes.emplace(key, lastShape);
    s.btShape = lastShape;
}

bool WorldImpl::ReshapeOwn(ColliderState& s, const ColliderShape& shape, const ShapeKey& key) {
    using K = ColliderShape::Kind;
    if (!s.hasShape || !s.btShape || s.shape.kind == K::ConvexMesh) return false;
    const ShapeKey oldKey = KeyOf(s.shape);
    // The same Bullet class: capsules along different axes are different classes.
    if (oldKey.kind != key.kind || oldKey.axis != key.axis) return false;
    const auto it = sharedShapes.find(oldKey);
    if (it == sharedShapes.end() || it->second != s.btShape) return false;
    // Held by the map, this collider and perhaps the one-entry cache: nobody else. (The
    // collider is out of the worlds by now, and its body is rebuilt before the next step.)
    const long cached = lastShape == s.btShape ? 1 : 0;
    if (s.btShape.use_count() != 2 + cached) return false;
    Reshape(*s.btShape, shape);
    // Moving the map's node to its new key takes no heap.
    auto node = sharedShapes.extract(it);
    node.key() = key;
    sharedShapes.insert(std::move(node));
    lastShapeKey = key;
    lastShape = s.btShape;
    return true;
}

void WorldImpl::SetLayersIgnored(int a, int b, bool ignored) {
    const uint32_t bitB = 1u << (b & 31), bitA = 1u << (a & 31);
    if (ignored) {
        ignore[a & 31] |= bitB;
        ignore[b & 31] |= bitA;
    } else {
        ignore[a & 31] &= ~bitB;
        ignore[b & 31] &= ~bitA;
    }
    filtersStale = true;
}

// ------------------------------------------------------------------ registration

void WorldImpl::AddCollider(Collider* c) {
    ColliderState& s = *c->state_;
    if (s.registered) return;
    s.registered = true;
    if (freeSlots.empty()) {
        s.slot = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    } else {
        s.slot = freeSlots.back();
        freeSlots.pop_back();
    }
    s.serial = ++nextSerial;
    s.object = c->gameObject();
    s.shapeCurrent = false;
    slots[s.slot] = {&s, s.serial};
    ++registeredCount;
    QueueCollider(s);
}

void WorldImpl::RemoveCollider(Collider* c) {
    ColliderState& s = *c->state_;
    if (!s.registered) return;
    if (s.queued) {
        moved.erase(std::find(moved.begin(), moved.end(), &s));
        s.queued = false;
    }
    DetachFromBody(s);
    RemoveFromWorlds(s);
    slots[s.slot] = {};
    freeSlots.push_back(s.slot);
    s.registered = false;
    ++removals;
    --registeredCount;
}

void WorldImpl::QueueCollider(ColliderState& s) {
    if (!s.registered || s.queued) return;
    s.queued = true;
    moved.push_back(&s);
}

void WorldImpl::AddBody(Rigidbody* r) {
    BodyState& b = *r->state_;
    if (b.registered) return;
    b.registered = true;
    b.rebuild = true;
    b.hasWritten = false;
    ++bodyEpoch;
    bodies.push_back(&b);
    bodyHosts.Add(r->gameObject());
    QueueBody(b);
    // Colliders below it may now belong to it.
    r->gameObject()->VisitHierarchy(false, [this](const GameObject* g) {
        for (const auto& comp : g->components())
            if (auto* c = ComponentCast<Collider>(comp.get())) QueueCollider(*c->state_);
        return true;
    });
}

void WorldImpl::RemoveBody(Rigidbody* r) {
    BodyState& b = *r->state_;
    if (!b.registered) return;
    b.registered = false;
    ++bodyEpoch;
    bodies.erase(std::find(bodies.begin(), bodies.end(), &b));
    bodyHosts.Remove(r->gameObject());
    if (b.queued) {
        movedBodies.erase(std::find(movedBodies.begin(), movedBodies.end(), &b));
        b.queued = false;
    }
    // Its colliders go back to static (or to a body further up) at the next sync. The list
    // keeps its capacity for when the body comes back (a tool shown again).
    for (Collider* c : b.members) {
        ColliderState& s = *c->state_;
        s.body = nullptr;
        s.compoundIndex = -1;
        RemoveFromWorlds(s);
        QueueCollider(s);
    }
    b.members.clear();
    DropJointsOf(b, true);
    if (b.rb) {
        r->velocity_ = FromBt(b.rb->getLinearVelocity());
        r->angularVelocity_ = FromBt(b.rb->getAngularVelocity());
        if (b.rb->isInWorld()) dynWorld.removeRigidBody(b.rb.get());
        b.rb.reset();
    }
    b.compound.reset();
}

int WorldImpl::AddJoint(Rigidbody* a, Rigidbody* b, const Vector3& worldPivot) {
    // Only registered bodies: their removal is what drops the joint again.
    if (!a || !b || a == b || !a->state_->registered || !b->state_->registered) return 0;
    const int id = nextJointId++;
    joints.push_back({id, a, b, worldPivot, nullptr});
    return id;
}

void WorldImpl::RemoveJoint(int id) {
    for (auto it = joints.begin(); it != joints.end(); ++it) {
        if (it->id != id) continue;
        if (it->constraint) dynWorld.removeConstraint(it->constraint.get());
        joints.erase(it);
        return;
    }
}

// Removes the constraints on a body about to lose its simulated body; `forget` drops
// the joints for good (the body is going away), otherwise they wait to be re-made.
void WorldImpl::DropJointsOf(BodyState& b, bool forget) {
    for (size_t i = 0; i < joints.size();) {
        Joint& j = joints[i];
        if (j.a->state_.get() != &b && j.b->state_.get() != &b) {
            ++i;
            continue;
        }
        if (j.constraint) {
            dynWorld.removeConstraint(j.constraint.get());
            j.constraint.reset();
        }
        if (forget)
            joints.erase(joints.begin() + static_cast<long>(i));
        else
            ++i;
    }
}

void WorldImpl::CreatePendingJoints() {
    for (Joint& j : joints) {
        if (j.constraint) continue;
        btRigidBody* a = j.a->state_->rb.get();
        btRigidBody* b = j.b->state_->rb.get();
        if (!a || !b || !a->isInWorld() || !b->isInWorld()) continue;
        const btVector3 pivot = ToBt(j.pivot);
        j.constraint = std::make_unique<btPoint2PointConstraint>(
            *a, *b, a->getWorldTransform().inverse() * pivot,
            b->getWorldTransform().inverse() * pivot);
        dynWorld.addConstraint(j.constraint.get(), true);  // joined parts do not collide
    }
}

void WorldImpl::QueueBody(BodyState& b) {
    if (!b.registered || b.queued) return;
    b.queued = true;
    movedBodies.push_back(&b);
}

void WorldImpl::BodyChanged(Rigidbody* r) {
    BodyState& b = *r->state_;
    if (!b.registered) return;
    b.rebuild = true;
    QueueBody(b);
    for (Collider* c : b.members)
        QueueCollider(*c->state_);
}

// ------------------------------------------------------------------ sync

void WorldImpl::SyncMoved() {
    if (filtersStale) RefreshFilters();
    bulkSync = moved.size() >= kBalancedBatch;
    // Index loops: syncing a collider may queue its body.
    for (size_t i = 0; i < moved.size(); ++i) {
        ColliderState* s = moved[i];
        s->queued = false;
        SyncCollider(*s);
    }
    bulkSync = false;
    stats.synced += moved.size();
    moved.clear();
    if (!movedBoxes.empty()) UpdateMovedBoxes();
    InsertPending();
    // A tree grown a few insertions at a time drifts from balance; rebuild it once enough
    // of it came that way, which costs once what every later query saves. (Big batches,
    // a level being built, are inserted in an order that keeps the tree balanced.)
    if (insertedSinceOptimize >= 64 && insertedSinceOptimize * 4 >= registeredCount) {
        // Top-down splits to small groups: a near-optimal tree in O(n log n) (the
        // default threshold of 128 makes the bottom-up part cost tens of milliseconds).
        detectBroadphase.m_sets[0].optimizeTopDown(8);
        detectBroadphase.m_sets[1].optimizeTopDown(8);
        insertedSinceOptimize = 0;
    }
    for (size_t i = 0; i < movedBodies.size(); ++i) {
        BodyState* b = movedBodies[i];
        b->queued = false;
        SyncBody(*b);
    }
    movedBodies.clear();
    if (!joints.empty()) CreatePendingJoints();
}

// The first active, enabled Rigidbody on the collider's object or its nearest ancestor.
Rigidbody* WorldImpl::FindBody(ColliderState& s) {
    if (bodyHosts.empty()) return nullptr;
    const Transform* t = s.owner->transform();
    if (s.walkedCount > 0 && s.walkedEpoch == bodyEpoch) {
        int k = 0;
        while (k < s.walkedCount && t == s.walked[k]) {
            t = t->parent();
            ++k;
        }
        // The same transforms, up to the body's or to the root as before.
        if (k == s.walkedCount && (s.walkedBody || !t)) return s.walkedBody;
        t = s.owner->transform();
    }
    Rigidbody* found = nullptr;
    int count = 0;
    for (; t; t = t->parent()) {
        if (count < ColliderState::kWalkKept) s.walked[count] = t;
        ++count;
        if (!bodyHosts.contains(t->gameObject())) continue;
        for (const auto& comp : t->gameObject()->components()) {
            auto* r = ComponentCast<Rigidbody>(comp.get());
            if (r && r->isActiveAndEnabled()) {
                found = r;
                break;
            }
        }
        if (found) break;
    }
    s.walkedCount = count <= ColliderState::kWalkKept ? count : 0;
    s.walkedEpoch = bodyEpoch;
    s.walkedBody = found;
    return found;
}

void WorldImpl::InsertPending() {
    if (pendingInserts.empty()) return;
    MortonSort(pendingInserts, mortonWork, mortonSpare);
    const btVector3 slack(kTol, kTol, kTol);
    // A batch at least as big as the tree (a level being built) becomes a subtree of its
    // own; the tree's depth grows by one at most each time its size doubles.
    if (pendingInserts.size() >= kBalancedBatch &&
        pendingInserts.size() >= static_cast<size_t>(detectBroadphase.m_sets[0].m_leaves)) {
        detectWorld.AddBatch(pendingInserts, slack, treeLevel);
    } else {
        SpreadOrder(pendingInserts, spreadSorted, spreadLevel, spreadNext);
        for (ColliderState* s : pendingInserts)
            detectWorld.AddWithBox(&s->detect, s->detectFlags, -1, s->aabbMin - slack,
                                   s->aabbMax + slack);
    }
    for (ColliderState* s : pendingInserts) {
        s->pendingInsert = false;
        s->inDetect = true;
    }
    if (pendingInserts.size() < kBalancedBatch) {
        insertedSinceOptimize += pendingInserts.size();
        for (ColliderState* s : pendingInserts)
            if (!s->body) SpoilNearby(*s);  // the lists hold no body's colliders
    } else {
        SpoilAllNearby();
    }
    pendingInserts.clear();
}

void WorldImpl::UpdateStaleTreeBoxes() {
    const btVector3 slack(kTol, kTol, kTol);
    for (ColliderState* s : staleTreeBoxes) {
        detectBroadphase.setAabb(s->detect.getBroadphaseHandle(), s->aabbMin - slack,
                                 s->aabbMax + slack, &detectDispatcher);
        s->treeStale = false;
    }
    staleTreeBoxes.clear();
}

// A block of colliders moved as one (a level piece put in place): when it makes up most of
// the tree, the tree is remade over their new boxes in one go, as a level's colliders are
// first inserted, instead of each leaf leaving it and walking down again from the root.
void WorldImpl::UpdateMovedBoxes() {
    const btVector3 slack(kTol, kTol, kTol);
    btDbvt& tree = detectBroadphase.m_sets[0];
    bool rebuild = movedBoxes.size() * 2 >= static_cast<size_t>(tree.m_leaves);
    for (const ColliderState* s : movedBoxes) {
        const auto* proxy = static_cast<const btDbvtProxy*>(s->detect.getBroadphaseHandle());
        if (!s->inDetect || proxy->stage == btDbvtBroadphase::STAGECOUNT) rebuild = false;
    }
    for (ColliderState* s : movedBoxes) {
        if (!s->inDetect) continue;
        const btVector3 lo = s->aabbMin - slack, hi = s->aabbMax + slack;
        if (!rebuild) {
            detectBroadphase.setAabb(s->detect.getBroadphaseHandle(), lo, hi, &detectDispatcher);
            continue;
        }
        // As setAabb would leave them; the tree's inner boxes are all remade below.
        auto* proxy = static_cast<btDbvtProxy*>(s->detect.getBroadphaseHandle());
        proxy->m_aabbMin = lo;
        proxy->m_aabbMax = hi;
        proxy->leaf->volume = btDbvtVolume::FromMM(lo, hi);
    }
    if (rebuild) detectWorld.Rebuild(spreadSorted, mortonWork, mortonSpare, treeLevel);
    movedBoxes.clear();
}

// Bullet's box query walks the tree the same way, through a virtual call per leaf.
template <class Visit>
void WorldImpl::VisitTree(const btVector3& lo, const btVector3& hi, Visit&& visit) {
    const btDbvtVolume bounds = btDbvtVolume::FromMM(lo, hi);
    std::vector<const btDbvtNode*>& stack = treeStack;
    for (const btDbvt& tree : detectBroadphase.m_sets) {
        if (!tree.m_root) continue;
        stack.clear();
        stack.push_back(tree.m_root);
        do {
            const btDbvtNode* n = stack.back();
            stack.pop_back();
            if (!Intersect(n->volume, bounds)) continue;
            if (n->isinternal()) {
                stack.push_back(n->childs[0]);
                stack.push_back(n->childs[1]);
            } else {
                visit(StateOf(static_cast<const btBroadphaseProxy*>(n->data)));
            }
        } while (!stack.empty());
    }
}

void WorldImpl::RemoveFromWorlds(ColliderState& s) {
    if (s.pendingInsert) {
        pendingInserts.erase(std::find(pendingInserts.begin(), pendingInserts.end(), &s));
        s.pendingInsert = false;
    }
    if (s.treeStale) {
        staleTreeBoxes.erase(std::find(staleTreeBoxes.begin(), staleTreeBoxes.end(), &s));
        s.treeStale = false;
    }
    if (s.inDetect) {
        detectWorld.removeCollisionObject(&s.detect);
        s.inDetect = false;
        if (!(s.detectFlags & kHasBody)) DropFromNearby(s);
    }
    s.nearbyCurrent = false;
    s.stepMinKnown = false;
    s.posed = false;
    if (s.solid) {
        if (s.solid->getBroadphaseHandle()) dynWorld.removeCollisionObject(s.solid.get());
        s.solid.reset();
    }
    if (s.compoundIndex >= 0 && s.body) {
        BodyState& b = *s.body->state_;
        b.rebuild = true;
        QueueBody(b);
    }
    s.compoundIndex = -1;
    s.valid = false;
}

void WorldImpl::DetachFromBody(ColliderState& s) {
    if (!s.body) return;
    BodyState& b = *s.body->state_;
    auto it = std::find(b.members.begin(), b.members.end(), s.owner);
    if (it != b.members.end()) b.members.erase(it);
    if (s.compoundIndex >= 0 || !s.owner->isTrigger()) {
        b.rebuild = true;
        QueueBody(b);
    }
    s.compoundIndex = -1;
    s.body = nullptr;
    s.nearbyCurrent = false;  // only body colliders keep a run in the nearby store
    s.stepMinKnown = false;
}

void WorldImpl::SyncCollider(ColliderState& s) {
    Collider* c = s.owner;
    Transform* t = c->transform();
    const Matrix4& m = t->localToWorldMatrix();  // reading it re-arms the watcher
    const Vector3 scale = t->lossyScale();
    const Quaternion rotation = t->rotation();

    ColliderShape shape;
    std::string problem;
    bool ok = false;
    bool described = false;
    if (!Finite(m) || !Finite(scale) || !Finite(rotation)) {
        problem = "its transform has a NaN or infinite position, rotation or scale";
    } else if (std::fabs(scale.x) < 1e-12f || std::fabs(scale.y) < 1e-12f ||
               std::fabs(scale.z) < 1e-12f) {
        problem = "its transform has a zero scale";
    } else if (s.shapeCurrent && s.hasShape && s.problem.empty() && scale == s.describedScale) {
        ok = true;  // the shape it has
    } else {
        ok = c->Describe(scale, shape, problem);
        described = true;
    }
    if (!ok) {
        if (problem != s.problem) {
            Log::Error("Physics: ", c->typeName(), " on ", t->Path(), " skipped: ", problem);
            s.problem = problem;
        }
        DetachFromBody(s);
        RemoveFromWorlds(s);
        return;
    }
    if (!s.problem.empty()) {
        Log::Info("Physics: ", c->typeName(), " on ", t->Path(), " is valid again");
        s.problem.clear();
    }

    Rigidbody* body = FindBody(s);
    const int flags = (body ? kHasBody : 0) | (c->isTrigger() ? kTriggerFlag : 0);
    const bool shapeChanged = described && (!s.hasShape || !(shape == s.shape));
    if (body != s.body || flags != s.detectFlags || shapeChanged) {
        DetachFromBody(s);
        RemoveFromWorlds(s);
        if (shapeChanged) {
            SetShape(s, shape);
            s.hasShape = true;
        }
        s.detectFlags = flags;
        s.body = body;
        if (body) {
            BodyState& b = *body->state_;
            b.members.push_back(c);
            b.rebuild = true;
            QueueBody(b);
        }
    }
    if (described) {
        // As described, bit for bit: while only its transform changes it is used as it is.
        s.shape = shape;
        s.shapeCurrent = true;
        s.describedScale = scale;
    }

    // Its pose, boxes and exact shape follow from its shape, its turn and where its shape
    // sits, compared bit for bit with what they were made from: not turned (a runner's
    // colliders) it keeps its axes, and in the same place too (a transform set to its own
    // pose every frame, or moved back) it keeps them all.
    const Vector3 position(m * Vector4(s.shape.center, 1.0f));
    const bool sameAxes = !shapeChanged && s.posed && (s.inDetect || s.pendingInsert) &&
                          std::memcmp(&rotation, &s.rotation, sizeof(rotation)) == 0;
    if (sameAxes && std::memcmp(&position, &s.position, sizeof(position)) == 0) {
        SyncSolid(s, body);
        return;
    }
    s.posed = true;
    s.position = position;
    if (sameAxes) {
        s.exact.position = s.position;
    } else {
        s.rotation = rotation;
        SetExact(s.exact, s.shape, s.position, glm::mat3_cast(rotation));
    }
    const btTransform pose =
        sameAxes ? btTransform(s.detect.getWorldTransform().getBasis(), ToBt(s.position))
                 : btTransform(ToBt(rotation), ToBt(s.position));
    s.detect.setWorldTransform(pose);
    // Nearby lists hold only colliders without a body: one moving spoils the lists around
    // where it was and where it is now; a body's moves spoil none.
    const bool listed = s.inDetect && !body;
    if (listed) SpoilNearby(s);
    s.btShape->getAabb(pose, s.aabbMin, s.aabbMax);
    if (listed) SpoilNearby(s);
    if (s.inDetect) {
        if (!body && bulkSync) {
            movedBoxes.push_back(&s);
        } else if (!body) {
            const btVector3 slack(kTol, kTol, kTol);
            detectBroadphase.setAabb(s.detect.getBroadphaseHandle(), s.aabbMin - slack,
                                     s.aabbMax + slack, &detectDispatcher);
        } else if (!s.treeStale) {
            s.treeStale = true;
            staleTreeBoxes.push_back(&s);
        }
    } else if (!s.pendingInsert) {
        // New to the tree: inserted with the rest of this sync's newcomers.
        s.detect.setCollisionShape(s.btShape.get());
        s.detect.setUserPointer(&s);
        s.detect.setUserIndex(kColliderObject);
        s.pendingInsert = true;
        pendingInserts.push_back(&s);
    }
    s.valid = true;
    SyncSolid(s, body);
}

// The dynamics side of a synced solid collider, at the pose of its detect object.
void WorldImpl::SyncSolid(ColliderState& s, Rigidbody* body) {
    Collider* c = s.owner;
    if (c->isTrigger()) return;
    const btTransform& pose = s.detect.getWorldTransform();
    const bool dynamicBody = body && !body->isKinematic();
    const bool kinematic = body != nullptr;
    if (s.solid && (dynamicBody || s.solid->isKinematicObject() != kinematic)) {
        if (s.solid->getBroadphaseHandle()) dynWorld.removeCollisionObject(s.solid.get());
        s.solid.reset();
    }
    if (!dynamicBody) {
        // A static or kinematic solid: its own object in the dynamics world.
        if (!s.solid) {
            s.solid = std::make_unique<btCollisionObject>();
            s.solid->setCollisionShape(s.btShape.get());
            s.solid->setUserPointer(&s);
            s.solid->setUserIndex(kColliderObject);
            s.solid->setWorldTransform(pose);
            if (kinematic) {
                s.solid->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
                s.solid->setActivationState(DISABLE_DEACTIVATION);
                dynWorld.addCollisionObject(s.solid.get(), kKinematicSolid, kDynamicBody);
            } else {
                s.solid->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
                // Sleeping statics are skipped by the step's box updates; we update them
                // here when they move.
                s.solid->setActivationState(ISLAND_SLEEPING);
                dynWorld.addCollisionObject(s.solid.get(), kStaticSolid, kDynamicBody);
            }
        } else {
            s.solid->setWorldTransform(pose);
            dynWorld.updateSingleAabb(s.solid.get());
        }
        solidMoved = true;
        return;
    }
    // Part of a dynamic body's compound: a move relative to the body updates its child in
    // place; the body's own moves leave the local pose bit for bit as it was.
    BodyState& b = *body->state_;
    if (b.rebuild || s.compoundIndex < 0 || !b.compound) return;
    const btTransform local = PoseInBody(*c->transform(), s.shape.center, *body->transform());
    if (local == s.compoundLocal) return;
    s.compoundLocal = local;
    if (b.singleShape) {
        // Off the body's origin now: it needs the compound.
        b.rebuild = true;
        QueueBody(b);
        return;
    }
    b.compound->updateChildTransform(s.compoundIndex, local, true);
    b.childMoved = true;
    QueueBody(b);
}

void WorldImpl::SyncBody(BodyState& b) {
    Rigidbody* r = b.owner;
    Transform* t = r->transform();
    t->localToWorldMatrix();  // re-arms the watcher
    const Vector3 position = t->position();
    const Quaternion rotation = t->rotation();
    int depth = 0;
    for (Transform* p = t->parent(); p; p = p->parent())
        ++depth;
    b.depth = depth;

    if (r->isKinematic() || !Finite(position) || !Finite(rotation)) {
        if (!r->isKinematic())
            Log::Error("Physics: Rigidbody on ", t->Path(), " has a NaN pose; not simulated");
        DropJointsOf(b, false);
        if (b.rb) {
            r->velocity_ = FromBt(b.rb->getLinearVelocity());
            r->angularVelocity_ = FromBt(b.rb->getAngularVelocity());
            if (b.rb->isInWorld()) dynWorld.removeRigidBody(b.rb.get());
            b.rb.reset();
            b.compound.reset();
        }
        b.hasWritten = false;
        b.rebuild = true;
        return;
    }
    const btTransform pose(ToBt(rotation), ToBt(position));
    if (b.rebuild || !b.rb) {
        RebuildBody(b, pose);
    } else {
        bool boxChanged = false;
        if (b.childMoved) {
            // A collider moved within the body: new inertia, and it wakes up.
            btVector3 inertia(0, 0, 0);
            b.compound->calculateLocalInertia(r->mass(), inertia);
            b.rb->setMassProps(r->mass(), inertia);
            b.rb->updateInertiaTensor();
            b.rb->activate(true);
            boxChanged = true;
        }
        if (!b.hasWritten || !SamePose(position, rotation, b.writtenPosition, b.writtenRotation)) {
            // Game code moved it: teleport.
            b.rb->setWorldTransform(pose);
            b.rb->setInterpolationWorldTransform(pose);
            b.rb->activate(true);
            boxChanged = true;
        }
        if (boxChanged && b.rb->isInWorld()) dynWorld.updateSingleAabb(b.rb.get());
    }
    b.childMoved = false;
    b.hasWritten = true;
    b.writtenPosition = position;
    b.writtenRotation = rotation;
}

void WorldImpl::RebuildBody(BodyState& b, const btTransform& pose) {
    Rigidbody* r = b.owner;
    ++stats.bodiesRebuilt;
    // Out of the world before its compound changes: its pairs still point at the shape.
    if (b.rb && b.rb->isInWorld()) dynWorld.removeRigidBody(b.rb.get());
    if (!b.compound) b.compound = std::make_unique<btCompoundShape>(false);
    btCompoundShape& compound = *b.compound;
    for (int i = compound.getNumChildShapes() - 1; i >= 0; --i)
        compound.removeChildShapeByIndex(i);
    const Transform& bodyTransform = *r->transform();
    for (Collider* c : b.members) {
        ColliderState& s = *c->state_;
        s.compoundIndex = -1;
        if (!s.valid || c->isTrigger()) continue;
        s.compoundLocal = PoseInBody(*c->transform(), s.shape.center, bodyTransform);
        compound.addChildShape(s.compoundLocal, s.btShape.get());
        s.compoundIndex = compound.getNumChildShapes() - 1;
    }
    // Adding children only grows the box: drop what the removed ones left in it.
    compound.recalculateLocalAabb();
    const bool hasSolids = compound.getNumChildShapes() > 0;
    if (!b.placeholder) b.placeholder = std::make_unique<btSphereShape>(0.1f);
    btCollisionShape* shape = hasSolids ? static_cast<btCollisionShape*>(&compound)
                                        : static_cast<btCollisionShape*>(b.placeholder.get());
    btVector3 inertia(0, 0, 0);
    shape->calculateLocalInertia(r->mass(), inertia);
    // A body whose one solid sits at its origin collides through that shape itself (with
    // the compound's inertia all the same): compound pairs cost more, and allocate
    // whenever two bodies meet.
    b.singleShape = false;
    if (compound.getNumChildShapes() == 1) {
        const btTransform& local = compound.getChildTransform(0);
        b.singleShape =
            local.getOrigin().isZero() && local.getBasis() == btMatrix3x3::getIdentity();
    }
    if (b.singleShape) shape = compound.getChildShape(0);
    if (!b.rb) {
        btRigidBody::btRigidBodyConstructionInfo info(r->mass(), nullptr, shape, inertia);
        b.rb = std::make_unique<btRigidBody>(info);
        b.rb->setUserPointer(&b);
        b.rb->setUserIndex(kBodyObject);
        b.rb->setLinearVelocity(ToBt(r->velocity_));
        b.rb->setAngularVelocity(ToBt(r->angularVelocity_));
    } else {
        b.rb->setCollisionShape(shape);
        b.rb->setMassProps(r->mass(), inertia);
        b.rb->updateInertiaTensor();
    }
    b.rb->setWorldTransform(pose);
    b.rb->setInterpolationWorldTransform(pose);
    b.rb->setDamping(r->drag(), r->angularDrag());
    if (r->useGravity())
        b.rb->setFlags(b.rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    else
        b.rb->setFlags(b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    dynWorld.addRigidBody(b.rb.get(), kDynamicBody,
                          hasSolids ? (kStaticSolid | kDynamicBody | kKinematicSolid) : 0);
    if (!r->useGravity()) b.rb->setGravity(btVector3(0, 0, 0));
    b.rb->activate(true);
    b.rebuild = false;
    b.childMoved = false;
}

void WorldImpl::RefreshFilters() {
    filtersStale = false;
    // Re-adding every object re-runs the pair filters; matrix edits are a set-up affair.
    // Only the dynamics world keeps pairs: the detect world reads layers at every step.
    std::vector<FilterEntry>& entries = filterEntries;
    entries.clear();
    auto& objects = dynWorld.getCollisionObjectArray();
    entries.reserve(static_cast<size_t>(objects.size()));
    for (int i = 0; i < objects.size(); ++i) {
        btBroadphaseProxy* p = objects[i]->getBroadphaseHandle();
        entries.push_back({objects[i], p->m_collisionFilterGroup, p->m_collisionFilterMask});
    }
    for (auto& e : entries)
        dynWorld.removeCollisionObject(e.object);
    for (auto& e : entries) {
        if (btRigidBody* rb = btRigidBody::upcast(e.object))
            dynWorld.addRigidBody(rb, e.group, e.mask);
        else
            dynWorld.addCollisionObject(e.object, e.group, e.mask);
    }
    for (BodyState* b : bodies)
        if (b->rb && !b->owner->useGravity()) b->rb->setGravity(btVector3(0, 0, 0));
}

// ------------------------------------------------------------------ step

void WorldImpl::Step(double dt) {
    stats.synced = 0;
    stats.bodiesRebuilt = 0;
    SyncMoved();
    bool anyDynamic = false, awake = false;
    for (BodyState* b : bodies) {
        if (!b->rb || !b->rb->isInWorld()) continue;
        anyDynamic = true;
        if (b->rb->isActive()) awake = true;
    }
    stats.simulated = awake || (solidMoved && anyDynamic);
    solidMoved = false;
    if (stats.simulated) {
        dynWorld.stepSimulation(static_cast<btScalar>(dt), 0, static_cast<btScalar>(dt));
        WriteBack();
        SyncMoved();
        solidMoved = false;
    }
    Detect();
    Deliver();
    stats.colliders = registeredCount;
}

void WorldImpl::WriteBack() {
    std::vector<WriteItem>& order = writeOrder;
    order.clear();
    for (BodyState* b : bodies)
        if (b->rb && b->rb->isInWorld() && b->rb->isActive())
            order.push_back({b->depth, static_cast<uint32_t>(order.size()), b});
    // Parents first, so a child's own pose is written last; bodies of one depth in their
    // order of registration. (A stable sort would take a buffer from the heap.)
    std::sort(order.begin(), order.end(), [](const WriteItem& a, const WriteItem& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.index < b.index;
    });
    for (const WriteItem& item : order) {
        BodyState* b = item.body;
        const btTransform& pose = b->rb->getWorldTransform();
        Transform* t = b->owner->transform();
        t->SetPosition(FromBt(pose.getOrigin()));
        t->SetRotation(FromBt(pose.getRotation()));
        b->writtenPosition = t->position();
        b->writtenRotation = t->rotation();
        b->hasWritten = true;
    }
}

void WorldImpl::Detect() {
    current.clear();
    stats.candidatePairs = 0;
    std::vector<ColliderState*>& moving = bodyColliders;
    moving.clear();
    for (BodyState* b : bodies) {
        for (Collider* c : b->members) {
            ColliderState& s = *c->state_;
            if (!s.valid || s.object->isDestroying()) continue;
            FindStaticContacts(s);
            moving.push_back(&s);
        }
    }
    // Colliders of two bodies: every pair once. There are few, and all of them move.
    const btVector3 slack(kTol, kTol, kTol);
    for (size_t i = 0; i < moving.size(); ++i) {
        ColliderState& s = *moving[i];
        const btVector3 lo = s.aabbMin - slack, hi = s.aabbMax + slack;
        const bool trigger = s.detectFlags & kTriggerFlag;
        for (size_t j = i + 1; j < moving.size(); ++j) {
            ColliderState& o = *moving[j];
            // Colliders of one body never meet.
            if (o.body == s.body || (!trigger && !(o.detectFlags & kTriggerFlag))) continue;
            if (!BoxesTouch(lo, hi, o.aabbMin, o.aabbMax)) continue;
            ++stats.candidatePairs;
            TestPair(s, o);
        }
    }
    if (!std::is_sorted(current.begin(), current.end())) std::sort(current.begin(), current.end());
    stats.contacts = current.size();
}

template <class F>
void WorldImpl::ForNearbyListsReaching(const ColliderState& o, F&& f) {
    const btVector3 slack(kTol, kTol, kTol);
    const btVector3 lo = o.aabbMin - slack, hi = o.aabbMax + slack;
    for (BodyState* b : bodies) {
        for (Collider* c : b->members) {
            ColliderState& s = *c->state_;
            if (s.nearbyCurrent && BoxesTouch(lo, hi, s.nearbyMin, s.nearbyMax)) f(s);
        }
    }
}

// Drops the nearby lists whose reach takes in the collider's box.
void WorldImpl::SpoilNearby(const ColliderState& o) {
    ForNearbyListsReaching(o, [](ColliderState& s) { s.nearbyCurrent = false; });
}

// Takes a collider without a body that leaves the tree out of the nearby lists holding it:
// what is left is still every collider of their reach (a block of cubes being cut keeps
// its lists).
void WorldImpl::DropFromNearby(const ColliderState& o) {
    ForNearbyListsReaching(o, [&](ColliderState& s) {
        NearbyEntry* run = nearbyStore.data() + s.nearbyBegin;
        NearbyEntry* end = run + s.nearbyCount;
        NearbyEntry* it = std::lower_bound(
            run, end, o.serial, [](const NearbyEntry& e, uint32_t v) { return e.serial < v; });
        if (it == end || it->state != &o) {
            s.nearbyCurrent = false;  // not there after all: made afresh
            return;
        }
        std::copy(it + 1, end, it);
        --s.nearbyCount;
    });
}

void WorldImpl::SpoilAllNearby() {
    for (BodyState* b : bodies)
        for (Collider* c : b->members)
            c->state_->nearbyCurrent = false;
}

// Records the contact of two colliders whose boxes touch, when their shapes do too.
void WorldImpl::TestPair(const ColliderState& s, const ColliderState& o) {
    if (!Touch(s, o)) return;
    if (o.object->isDestroying() || LayersIgnored(s.object->layer(), o.object->layer())) return;
    const ColliderState* a = &s;
    const ColliderState* b = &o;
    if (a->serial > b->serial) std::swap(a, b);
    current.push_back({(uint64_t(a->serial) << 32) | b->serial, a->slot, b->slot});
}

// Contacts of one collider attached to a body with the colliders that have none.
void WorldImpl::FindStaticContacts(ColliderState& s) {
    const btVector3 slack(kTol, kTol, kTol);
    const btVector3 lo = s.aabbMin - slack, hi = s.aabbMax + slack;
    const bool inside = s.nearbyCurrent && s.nearbyMin.x() <= lo.x() && s.nearbyMin.y() <= lo.y() &&
                        s.nearbyMin.z() <= lo.z() && hi.x() <= s.nearbyMax.x() &&
                        hi.y() <= s.nearbyMax.y() && hi.z() <= s.nearbyMax.z();
    if (!inside) {
        const btVector3 margin(kNearbyMargin, kNearbyMargin, kNearbyMargin);
        s.nearbyMin = lo - margin;
        s.nearbyMax = hi + margin;
        if (s.stepMinKnown) {
            // A collider on the move keeps its list for a few steps more.
            for (int i = 0; i < 3; ++i) {
                const float lead =
                    std::clamp((s.aabbMin[i] - s.stepMin[i]) * kLeadSteps, -kMaxLead, kMaxLead);
                if (lead < 0) s.nearbyMin[i] += lead;
                if (lead > 0) s.nearbyMax[i] += lead;
            }
        }
        candidates.clear();
        VisitTree(s.nearbyMin, s.nearbyMax, [this](ColliderState* o) {
            if (o->valid && !o->body) candidates.push_back(o);
        });
        s.nearbyCurrent = false;  // its old run is free to go when the store is packed
        // In serial order, this collider's contacts come out already sorted.
        std::sort(
            candidates.begin(), candidates.end(),
            [](const ColliderState* a, const ColliderState* b) { return a->serial < b->serial; });
        ReserveNearby(candidates.size());
        const size_t begin = nearbyStore.size();
        for (ColliderState* o : candidates)
            nearbyStore.push_back({o->serial, o->detectFlags, o, o->aabbMin, o->aabbMax});
        s.nearbyBegin = static_cast<uint32_t>(begin);
        s.nearbyCount = static_cast<uint32_t>(nearbyStore.size() - begin);
        s.nearbyCurrent = true;
    }
    const bool trigger = s.detectFlags & kTriggerFlag;
    // BoxesTouch(lo, hi, ...) with this box's side worked out once, and along the track (z)
    // first: there the list reaches furthest past the box, so most entries are told apart
    // at the first test.
    const float hx = hi.x() + kTol, hy = hi.y() + kTol, hz = hi.z() + kTol;
    const uint32_t count = s.nearbyCount;  // contact tests never touch the lists
    const NearbyEntry* const end = nearbyStore.data() + s.nearbyBegin + count;
    for (const NearbyEntry* near = end - count; near != end; ++near) {
        if (!(lo.z() <= near->aabbMax.z() + kTol && near->aabbMin.z() <= hz &&
              lo.x() <= near->aabbMax.x() + kTol && near->aabbMin.x() <= hx &&
              lo.y() <= near->aabbMax.y() + kTol && near->aabbMin.y() <= hy))
            continue;
        if (!trigger && !(near->detectFlags & kTriggerFlag)) continue;
        TestPair(s, *near->state);
    }
    stats.candidatePairs += count;
    s.stepMin = s.aabbMin;
    s.stepMinKnown = true;
}

void WorldImpl::ReserveNearby(size_t count) {
    if (nearbyStore.size() + count <= nearbyStore.capacity()) return;
    // Pack the runs still in use. Every collider whose list is current is on a body:
    // leaving one takes it out of the worlds, which marks its list stale.
    nearbySpare.clear();
    for (BodyState* b : bodies) {
        for (Collider* c : b->members) {
            ColliderState& m = *c->state_;
            if (!m.nearbyCurrent) continue;
            const auto from = nearbyStore.begin() + m.nearbyBegin;
            m.nearbyBegin = static_cast<uint32_t>(nearbySpare.size());
            nearbySpare.insert(nearbySpare.end(), from, from + m.nearbyCount);
        }
    }
    nearbyStore.swap(nearbySpare);
    // Still more than half full: both stores grow, so packing stays rare.
    const size_t needed = nearbyStore.size() + count;
    if (needed * 2 > nearbyStore.capacity()) {
        const size_t capacity = std::bit_ceil(needed * 2);
        nearbyStore.reserve(capacity);
        nearbySpare.reserve(capacity);
    }
}

ColliderState* WorldImpl::Live(uint32_t slot, uint32_t serial) const {
    if (slot >= slots.size() || slots[slot].serial != serial) return nullptr;
    ColliderState* s = slots[slot].state;
    if (!s || !s->valid || s->object->isDestroying()) return nullptr;
    return s;
}

void WorldImpl::Deliver() {
    exits.clear();
    enters.clear();
    size_t i = 0, j = 0;
    while (i < previous.size() || j < current.size()) {
        if (j == current.size() || (i < previous.size() && previous[i].key < current[j].key)) {
            const Contact& c = previous[i++];
            // Only pairs whose colliders are both still simulated end with an Exit.
            if (Live(c.slotA, c.serialA()) && Live(c.slotB, c.serialB())) exits.push_back(c);
        } else if (i == previous.size() || current[j].key < previous[i].key) {
            enters.push_back(current[j++]);
        } else {
            ++i;
            ++j;
        }
    }
    previous.swap(current);
    // `previous` now holds this step's contacts; callbacks cannot reach these lists.
    for (const Contact& c : exits)
        Dispatch(Event::Exit, c);
    for (const Contact& c : enters)
        Dispatch(Event::Enter, c);
    for (size_t k = 0; k < previous.size(); ++k)
        Dispatch(Event::Stay, previous[k]);
}

void WorldImpl::Dispatch(Event e, const Contact& c) {
    ColliderState* a = Live(c.slotA, c.serialA());
    ColliderState* b = Live(c.slotB, c.serialB());
    if (!a || !b) return;
    Collider* ca = a->owner;
    Collider* cb = b->owner;
    GameObject* objA = a->object;
    GameObject* objB = b->object;
    GameObject* bodyA = a->body ? a->body->gameObject() : nullptr;
    GameObject* bodyB = b->body ? b->body->gameObject() : nullptr;
    const Pair pair{c, objA, objB, ca, cb, a->body, b->body};
    if (!Send(objA, cb, e, pair)) return;
    if (bodyA && bodyA != objA && !Send(bodyA, cb, e, pair)) return;
    if (!Send(objB, ca, e, pair)) return;
    if (bodyB && bodyB != objB) Send(bodyB, ca, e, pair);
}

// Calls the event on every active, enabled component of `target`. False when one of the
// pair's colliders left the simulation meanwhile (the rest of the event is dropped).
bool WorldImpl::Send(GameObject* target, Collider* other, Event e, const Pair& p) {
    if (!target->activeInHierarchy() || target->isDestroying()) return true;
    const auto& components = target->components();
    const Component* transform = target->transform();
    const uint8_t callback = e == Event::Enter  ? Component::kTriggerEnter
                             : e == Event::Stay ? Component::kTriggerStay
                                                : Component::kTriggerExit;
    for (size_t i = 0; i < components.size(); ++i) {
        Component* comp = components[i].get();
        // The pair's own colliders and bodies, and the transform, never listen: skip them
        // without touching their memory. Components that keep the base callback are skipped
        // too, once it has run.
        if (comp == transform || comp == p.colliderA || comp == p.colliderB || comp == p.bodyA ||
            comp == p.bodyB || !comp->isActiveAndEnabled() ||
            !(comp->triggerCallbacks() & callback))
            continue;
        const uint64_t removalsBefore = removals;
        switch (e) {
            case Event::Enter:
                comp->OnTriggerEnter(other);
                break;
            case Event::Stay:
                comp->OnTriggerStay(other);
                break;
            case Event::Exit:
                comp->OnTriggerExit(other);
                break;
        }
        if (p.objA->isDestroying() || p.objB->isDestroying()) return false;
        if (removals != removalsBefore && (!Live(p.contact.slotA, p.contact.serialA()) ||
                                           !Live(p.contact.slotB, p.contact.serialB())))
            return false;
        if (!target->activeInHierarchy() || target->isDestroying()) return true;
    }
    return true;
}

// ------------------------------------------------------------------ queries

bool WorldImpl::Accepts(const ColliderState& s, int layerMask, QueryTriggers triggers) const {
    if (!s.valid) return false;
    const GameObject* g = s.owner->gameObject();
    if (g->isDestroying()) return false;
    if (!(static_cast<uint32_t>(layerMask) & (1u << (g->layer() & 31)))) return false;
    return triggers == QueryTriggers::Collide || !s.owner->isTrigger();
}

void WorldImpl::Overlap(const ColliderShape& query, const Vector3& center, int layerMask,
                        QueryTriggers triggers, std::vector<Collider*>& out, bool firstOnly) {
    out.clear();
    SyncMoved();
    UpdateStaleTreeBoxes();
    const bool isBox = query.kind == ColliderShape::Kind::Box;
    const Vector3 reach = isBox ? query.halfExtents : Vector3(query.radius);
    std::vector<ColliderState*>& found = overlapFound;
    found.clear();
    const Vector3 slack(kTol);
    VisitTree(ToBt(center - reach - slack), ToBt(center + reach + slack),
              [&found](ColliderState* o) { found.push_back(o); });

    const ExactShape probe = MakeExact(query, center, glm::mat3(1.0f));
    const btVector3 qmin = ToBt(center - reach), qmax = ToBt(center + reach);
    const btTransform queryPose(btQuaternion::getIdentity(), ToBt(center));
    // The caller's list grows with what touches, not with the broadphase's candidates:
    // those outnumber the hits, and a kept list would grow again with each new high.
    std::unique_ptr<btCollisionShape> shape;  // built on demand for non-exact shapes
    for (ColliderState* s : found) {
        if (!Accepts(*s, layerMask, triggers)) continue;
        if (!BoxesTouch(qmin, qmax, s->aabbMin, s->aabbMax)) continue;
        bool touching;
        if (Exact(s->shape)) {
            touching = ExactTouch(probe, s->exact);
        } else {
            if (!shape) shape = BuildShape(query);
            touching =
                GjkTouch(shape.get(), queryPose, s->btShape.get(), s->detect.getWorldTransform());
        }
        if (!touching) continue;
        out.push_back(s->owner);
        if (firstOnly) return;
    }
    std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->id() < b->id(); });
}

bool WorldImpl::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance, int layerMask, QueryTriggers triggers) {
    hit = RaycastHit{};
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !Finite(origin) || !(maxDistance > 0)) return false;
    SyncMoved();
    UpdateStaleTreeBoxes();
    const float distance = std::isfinite(maxDistance) ? maxDistance : 1e6f;
    const Vector3 dir = direction / len;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * distance);

    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        Callback(const btVector3& f, const btVector3& t) : ClosestRayResultCallback(f, t) {}
        const WorldImpl* impl;
        int mask;
        QueryTriggers triggers;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return impl->Accepts(*StateOf(proxy), mask, triggers);
        }
    } callback(from, to);
    callback.impl = this;
    callback.mask = layerMask;
    callback.triggers = triggers;
    // GJK casting is the precise one for convex hulls (the default is off by ~0.005).
    callback.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    detectWorld.rayTest(from, to, callback);
    if (!callback.hasHit()) return false;
    hit.collider = static_cast<ColliderState*>(callback.m_collisionObject->getUserPointer())->owner;
    hit.point = FromBt(callback.m_hitPointWorld);
    hit.normal = glm::normalize(FromBt(callback.m_hitNormalWorld));
    hit.distance = callback.m_closestHitFraction * distance;
    return true;
}

}  // namespace physics_detail

// ------------------------------------------------------------------ service

PhysicsWorld::PhysicsWorld(World& world)
    : world_(world), impl_(std::make_unique<physics_detail::WorldImpl>(world)) {
    hook_ = world.AddHook(
        FramePhase::FixedStep, [this] { Step(); }, 0);
}

PhysicsWorld::~PhysicsWorld() {
    world_.RemoveHook(hook_);
}

void PhysicsWorld::Step() {
    impl_->Step(world_.time().fixedDeltaTime);
}
void PhysicsWorld::SyncTransforms() {
    impl_->SyncMoved();
}

void PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                              std::vector<Collider*>& out, int layerMask, QueryTriggers triggers) {
    out.clear();
    const Vector3 h = glm::abs(halfExtents);
    if (!physics_detail::Finite(center) || !physics_detail::Finite(h)) {
        Log::Error("Physics.OverlapBox: NaN or infinite box");
        return;
    }
    ColliderShape q;
    q.kind = ColliderShape::Kind::Box;
    q.halfExtents = h;
    impl_->Overlap(q, center, layerMask, triggers, out);
}

namespace {
// The query shape of a sphere query; false (logged) for a bad centre or radius.
bool SphereQuery(const char* what, const Vector3& center, float radius, ColliderShape& q) {
    if (!physics_detail::Finite(center) || !std::isfinite(radius) || radius < 0) {
        Log::Error("Physics.", what, ": bad centre or radius ", radius);
        return false;
    }
    q.kind = ColliderShape::Kind::Sphere;
    q.radius = radius;
    return true;
}
}  // namespace

void PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& out,
                                 int layerMask, QueryTriggers triggers) {
    out.clear();
    ColliderShape q;
    if (SphereQuery("OverlapSphere", center, radius, q))
        impl_->Overlap(q, center, layerMask, triggers, out);
}

bool PhysicsWorld::CheckSphere(const Vector3& center, float radius, int layerMask,
                               QueryTriggers triggers) {
    ColliderShape q;
    if (!SphereQuery("CheckSphere", center, radius, q)) return false;
    impl_->Overlap(q, center, layerMask, triggers, impl_->checkFound, /*firstOnly=*/true);
    return !impl_->checkFound.empty();
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, int layerMask, QueryTriggers triggers) {
    return impl_->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= Physics::kLayerCount || b < 0 || b >= Physics::kLayerCount) {
        Log::Error("Physics.IgnoreLayerCollision: layers must be 0-31, got ", a, " and ", b);
        return;
    }
    impl_->SetLayersIgnored(a, b, ignore);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a >= Physics::kLayerCount || b < 0 || b >= Physics::kLayerCount) return false;
    return impl_->LayersIgnored(a, b);
}

Vector3 PhysicsWorld::gravity() const {
    return physics_detail::FromBt(impl_->dynWorld.getGravity());
}

void PhysicsWorld::SetGravity(const Vector3& g) {
    impl_->dynWorld.setGravity(physics_detail::ToBt(g));
    for (auto* b : impl_->bodies) {
        if (!b->rb) continue;
        if (b->owner->useGravity()) b->rb->setGravity(physics_detail::ToBt(g));
        b->rb->activate(true);
    }
}

const PhysicsWorld::Stats& PhysicsWorld::stats() const {
    return impl_->stats;
}

}  // namespace kiln
