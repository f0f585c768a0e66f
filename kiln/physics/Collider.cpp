#include "kiln/physics/Collider.h"

#include <cassert>
#include <cstdlib>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KILN_STATE_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define KILN_STATE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define KILN_STATE_POISON(p, n) ((void)(p), (void)(n))
#define KILN_STATE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

#include "kiln/core/GameObject.h"
#include "kiln/core/World.h"
#include "kiln/physics/PhysicsInternal.h"
#include "kiln/physics/PhysicsWorld.h"

namespace kiln {
namespace {
uint64_t g_nextColliderId = 1;

// Collider states live in blocks of their own instead of one heap allocation each: a level's
// first physics step syncs thousands of them in the order they were made, and spread among
// the objects' other allocations (with the padding an over-aligned allocation leaves) that
// walk's speed swung with every change to the state's size and field order. Freed states are
// reused; once none is left, the blocks are handed out from the start again, in order.
// (Under the address sanitizer a state not handed out is poisoned, as freed heap would be.)
class ColliderStatePool {
  public:
    void* Take() {
        void* p;
        if (!free_.empty()) {
            p = free_.back();
            free_.pop_back();
        } else {
            if (block_ == blocks_.size()) {
                void* b = std::aligned_alloc(alignof(physics_detail::ColliderState), kBlockBytes);
                if (!b) throw std::bad_alloc();
                KILN_STATE_POISON(b, kBlockBytes);
                blocks_.push_back(static_cast<char*>(b));
            }
            p = blocks_[block_] + index_ * kStateBytes;
            if (++index_ == kPerBlock) {
                ++block_;
                index_ = 0;
            }
        }
        ++live_;
        KILN_STATE_UNPOISON(p, kStateBytes);
        return p;
    }
    void Give(void* p) {
        KILN_STATE_POISON(p, kStateBytes);
        if (--live_ == 0) {
            free_.clear();
            block_ = index_ = 0;
        } else {
            free_.push_back(p);
        }
    }

  private:
    static constexpr size_t kStateBytes = sizeof(physics_detail::ColliderState);
    static constexpr size_t kPerBlock = 64;
    static constexpr size_t kBlockBytes = kPerBlock * kStateBytes;
    std::vector<char*> blocks_;  // never freed: states may outlive any owner of the pool
    std::vector<void*> free_;
    size_t block_ = 0, index_ = 0;  // the next state never handed out
    size_t live_ = 0;
};

ColliderStatePool& StatePool() {
    static ColliderStatePool* pool = new ColliderStatePool;  // outlives every static collider
    return *pool;
}
}  // namespace

void* physics_detail::ColliderState::operator new(size_t size) {
    assert(size == sizeof(ColliderState));
    (void)size;
    return StatePool().Take();
}

void physics_detail::ColliderState::operator delete(void* p) {
    if (p) StatePool().Give(p);
}

bool ColliderShape::operator==(const ColliderShape& o) const {
    // Vertices compare by pointer, not by content, so an edited mesh differs from its old shape
    // only through version.
    return kind == o.kind && center == o.center && halfExtents == o.halfExtents &&
           radius == o.radius && height == o.height && axis == o.axis && scale == o.scale &&
           vertices == o.vertices && version == o.version;
}

Collider::Collider()
    : state_(std::make_unique<physics_detail::ColliderState>()), id_(g_nextColliderId++) {
    state_->owner = this;
    MarkKind<Collider>();
}

Collider::~Collider() {
    // Colliders that were never enabled have no world yet, hence the null test before the flag.
    if (world_ && state_->registered) world_->impl().RemoveCollider(this);
}

void Collider::OnEnable() {
    world_ = &world().GetService<PhysicsWorld>();
    transform()->AddWatcher(this);
    world_->impl().AddCollider(this);
}

void Collider::OnDisable() {
    transform()->RemoveWatcher(this);
    if (world_) world_->impl().RemoveCollider(this);
}

void Collider::OnTransformChanged(Transform*) {
    // Nothing is queued while unregistered; OnEnable hands the collider over again.
    if (world_ && state_->registered) world_->impl().QueueCollider(*state_);
}

void Collider::ShapeChanged() {
    state_->shapeCurrent = false;
    if (world_ && state_->registered) world_->impl().QueueCollider(*state_);
}

void Collider::SetTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

const std::string& Collider::tag() const {
    return gameObject()->tag;
}

bool Collider::isSimulated() const {
    return state_->registered && state_->valid;
}

Rigidbody* Collider::attachedRigidbody() const {
    for (Transform* t = transform(); t; t = t->parent()) {
        // A disabled or inactive body does not end the search, so an active one further up can
        // still be found.
        for (const auto& c : t->gameObject()->components()) {
            auto* r = ComponentCast<Rigidbody>(c.get());
            if (r && r->isActiveAndEnabled()) return r;
        }
    }
    return nullptr;
}

Bounds Collider::bounds() const {
    const Transform* t = transform();
    const Vector3 origin = t->position();
    if (!isActiveAndEnabled()) return Bounds(origin, Vector3(0));
    ColliderShape s;
    std::string problem;
    const Vector3 scale = t->lossyScale();
    if (!Describe(scale, s, problem)) return Bounds(origin, Vector3(0));
    const glm::mat3 r = glm::mat3_cast(t->rotation());
    // With absolute rotation entries, the product gives a rotated box's reach along each world
    // axis. Half extents of 1 turned 45 degrees about z reach 0.707 + 0.707 = 1.414 in x and y.
    const glm::mat3 ar(glm::abs(r[0]), glm::abs(r[1]), glm::abs(r[2]));
    // Sizes from Describe are already scaled, but the center is still local, so it needs the full
    // transform.
    const Vector3 center = t->TransformPoint(s.center);
    using K = ColliderShape::Kind;
    switch (s.kind) {
        case K::Box:
            return Bounds(center, 2.0f * (ar * s.halfExtents));
        case K::Sphere:
            return Bounds(center, Vector3(2 * s.radius));
        case K::Capsule: {
            // Half the length between the cap centres. Height 2 and radius 0.5 leave 0.5, so an
            // upright capsule gets a size of (1, 2, 1).
            const float segment = std::max(0.0f, s.height * 0.5f - s.radius);
            const Vector3 e = ar[s.axis] * segment + Vector3(s.radius);
            return Bounds(center, 2.0f * e);
        }
        case K::ConvexMesh: {
            // Starting from a real vertex keeps the object's origin out of the box. TransformPoint
            // applies the scale, so s.scale is not used here.
            Bounds b(t->TransformPoint((*s.vertices)[0]), Vector3(0));
            for (const Vector3& v : *s.vertices)
                b.Encapsulate(t->TransformPoint(v));
            return b;
        }
    }
    return Bounds(origin, Vector3(0));
}

Vector3 Collider::ClosestPointOnBounds(const Vector3& point) const {
    return bounds().ClosestPoint(point);
}

}  // namespace kiln
