#pragma once
// Colliders: the shapes of physics. A collider follows its transform (position, rotation
// and scale) every step; only colliders whose transforms moved are re-synced. See
// kiln/physics/Physics.h for the contact rules.
//
// A collider takes part while it is enabled, its object is active and its shape is
// valid. Degenerate shapes (zero, negative or NaN sizes, NaN or zero scales, NaN
// positions) are reported once in the log with the object's path and left out until
// they become valid again.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kiln/core/Component.h"
#include "kiln/core/Transform.h"
#include "kiln/physics/Bounds.h"

namespace kiln {

class Rigidbody;
class PhysicsWorld;
namespace physics_detail {
struct ColliderState;
struct WorldImpl;
}  // namespace physics_detail

// The shape of a collider in world units (scale applied), placed at `center` in the
// object's local space.
struct ColliderShape {
    enum class Kind : uint8_t { Box, Sphere, Capsule, ConvexMesh };  // a byte: see ExactShape
    Kind kind = Kind::Box;
    Vector3 center{0, 0, 0};
    Vector3 halfExtents{0, 0, 0};                    // box
    float radius = 0;                                // sphere, capsule
    float height = 0;                                // capsule, end to end
    int axis = 1;                                    // capsule: 0 x, 1 y, 2 z
    Vector3 scale{1, 1, 1};                          // convex mesh: applied to its vertices
    const std::vector<Vector3>* vertices = nullptr;  // convex mesh, unscaled
    uint64_t version = 0;                            // convex mesh: bumps on edits

    bool operator==(const ColliderShape& o) const;
};

class Collider : public Component, public TransformWatcher {
  public:
    using KindSelf = Collider;
    Collider();
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);

    // World-space axis-aligned bounds of the shape as its transform is now. Empty (zero
    // size, at the object's position) while the collider is disabled, inactive or invalid.
    Bounds bounds() const;
    // The point of bounds() nearest to `point`.
    Vector3 ClosestPointOnBounds(const Vector3& point) const;

    // The object's tag, for the usual `other->CompareTag("Player")` in trigger callbacks.
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const { return tag() == t; }

    // The body that moves this collider: a Rigidbody on its object or nearest ancestor.
    Rigidbody* attachedRigidbody() const;
    // Unique, increasing in creation order; queries sort by it.
    uint64_t id() const { return id_; }
    // Enabled, active and with a valid shape (as of the last sync).
    bool isSimulated() const;

    // Describes the shape for a world scale; false with a reason when degenerate.
    virtual bool Describe(const Vector3& lossyScale, ColliderShape& out,
                          std::string& problem) const = 0;
    virtual const char* typeName() const = 0;

    void OnTransformChanged(Transform* transform) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    // Subclasses call this when a shape parameter changes.
    void ShapeChanged();

  private:
    friend struct physics_detail::WorldImpl;
    std::unique_ptr<physics_detail::ColliderState> state_;
    PhysicsWorld* world_ = nullptr;
    uint64_t id_;
    bool isTrigger_ = false;
};

}  // namespace kiln
