#pragma once
// Position, rotation and scale of a GameObject, relative to its parent, with ordered
// children. World-space values are cached and recomputed only after a change above them.
#include <string>
#include <vector>

#include "kiln/core/Component.h"
#include "kiln/core/InlineList.h"
#include "kiln/core/Math.h"

namespace kiln {

// Told when a transform's world pose may have changed (itself or an ancestor moved).
// Told once per change burst: it is re-armed when localToWorldMatrix() is next read.
class TransformWatcher {
  public:
    virtual ~TransformWatcher() = default;
    virtual void OnTransformChanged(Transform* transform) = 0;
};

class Transform : public Component {
  public:
    using KindSelf = Transform;
    Transform() { MarkKind<Transform>(); }
    ~Transform() override;

    // Hierarchy
    Transform* parent() const { return parent_; }
    // Re-parents; by default the world pose is kept (local values change to match).
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Direct child by name, or a descendant by "a/b/c" path; null if absent.
    Transform* Find(const std::string& nameOrPath) const;
    Transform* root() const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* ancestor) const;
    // Slash-separated names from the root, for messages.
    std::string Path() const;

    // Local pose
    const Vector3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p);
    const Quaternion& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q);
    const Vector3& localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s);
    // Degrees, each in [0, 360). A value that was set is read back exactly.
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);

    // World pose
    Vector3 position() const {
        if (!parent_) return localPosition_;
        return Vector3(localToWorldMatrix()[3]);
    }
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const;
    void SetEulerAngles(const Vector3& degrees);
    Vector3 lossyScale() const;
    // Read many times a frame: the clean case is inline.
    const Matrix4& localToWorldMatrix() const {
        if (worldDirty_) UpdateWorld();
        return world_;
    }
    // Kept until the world pose changes: children placed in world space ask for it.
    const Matrix4& worldToLocalMatrix() const;

    Vector3 forward() const;
    Vector3 right() const;
    Vector3 up() const;
    void SetForward(const Vector3& f);

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;

    // Moves along world axes (or local ones when `local` is true).
    void Translate(const Vector3& delta, bool local = false);
    // Rotates by Euler degrees, about local axes (or world axes when `local` is false).
    void Rotate(const Vector3& eulerDegrees, bool local = true);
    // Turns so that forward points at the target, up as close to `worldUp` as possible.
    void LookAt(const Vector3& target, const Vector3& worldUp = math::Up());
    void LookAt(const Transform* target, const Vector3& worldUp = math::Up());

    void AddWatcher(TransformWatcher* watcher);
    void RemoveWatcher(TransformWatcher* watcher);

  protected:
    // Told after SetParent or SetSiblingIndex moved this transform within the hierarchy.
    virtual void OnHierarchyChanged() {}

  private:
    friend class GameObject;
    friend class World;
    void MarkWorldDirty();
    void UpdateWorld() const;
    void DetachFromParent();

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    Vector3 eulerHint_{0, 0, 0};
    bool eulerHintValid_ = true;
    // Usually a renderer and a collider: enabling one does not allocate.
    InlineList<TransformWatcher*, 2> watchers_;

    // Rotation times scale, the local matrix's first three columns: remade only when the
    // local rotation or scale changes, not each time a moving parent drags this along.
    mutable Vector3 basis_[3];
    mutable bool basisStale_ = true;
    mutable Matrix4 world_{1.0f};
    mutable Matrix4 worldInverse_{1.0f};
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    mutable bool worldDirty_ = true;
    // Set when world_ is remade; worldRotation_ and worldInverse_ follow when asked for
    // (most moving objects are only ever drawn).
    mutable bool rotationStale_ = true;
    mutable bool inverseStale_ = true;
};

}  // namespace kiln
