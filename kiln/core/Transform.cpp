/*
 * Stores each transform's pose relative to its parent and derives the world matrix, inverse and
 * rotation from it on demand. Local setters write the pose and call MarkWorldDirty, which flags
 * the subtree and tells watchers; the next matrix read runs UpdateWorld, which brings the
 * ancestors up to date first. World-space setters convert through the parent and end in the local
 * ones. One rule holds it together: a clean transform never sits under a dirty parent, so marking
 * can stop at the first dirty node. Const reads fill the caches, so threads must not share a stale
 * transform.
 */
#include "kiln/core/Transform.h"

#include <algorithm>
#include <cstring>

#include "kiln/core/GameObject.h"
#include "kiln/core/Log.h"
#include "kiln/core/World.h"

namespace kiln {
namespace {

// Setting a pose part to what it already is changes nothing: the world pose, its watchers and
// the children's poses stay as they are. Bits, not ==, so that -0 and +0 still count as a change.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// parent * local with four lanes at a time: each lane adds the same products in the same
// order as glm's scalar product, so the result is the same to the bit.
using Lanes = float __attribute__((vector_size(16)));

// Copied rather than cast, since Lanes needs 16-byte alignment and a Vector4 may have less.
Lanes Load(const Vector4& v) {
    Lanes l;
    std::memcpy(&l, &v, sizeof(l));
    return l;
}

// Column j of the result is the parent's columns weighted by local[j]. For a position column (x,
// y, z, 1) that gives a0*x + a1*y + a2*z + a3, the point moved into world space.
void Compose(const Matrix4& parent, const Vector4 (&local)[4], Matrix4& out) {
    const Lanes a0 = Load(parent[0]), a1 = Load(parent[1]), a2 = Load(parent[2]),
                a3 = Load(parent[3]);
    for (int j = 0; j < 4; ++j) {
        const Vector4& b = local[j];
        const Lanes r = a0 * b.x + a1 * b.y + a2 * b.z + a3 * b.w;
        std::memcpy(static_cast<void*>(&out[j]), &r, sizeof(r));
    }
}

}  // namespace

Transform::~Transform() = default;

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

// Walks one name per level: "a/b" looks for "a" here, then "b" under it. The first match in
// sibling order wins and there is no backtracking, so with two children named "a", only the first
// is searched for "b".
Transform* Transform::Find(const std::string& path) const {
    const Transform* current = this;
    size_t start = 0;
    while (current) {
        const size_t slash = path.find('/', start);
        const std::string part =
            path.substr(start, slash == std::string::npos ? slash : slash - start);
        Transform* next = nullptr;
        for (Transform* c : current->children_) {
            if (c->gameObject()->name == part) {
                next = c;
                break;
            }
        }
        if (slash == std::string::npos) return next;
        current = next;
        start = slash + 1;
    }
    return nullptr;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return const_cast<Transform*>(t);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    // Clamped after the erase, so the list is one shorter: with three children the last valid
    // index is 2, and the 3 that SetAsLastSibling passes becomes 2.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
    OnHierarchyChanged();
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

// A transform counts as a child of itself, which is how SetParent also refuses to parent an object
// to itself.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

std::string Transform::Path() const {
    std::string p = gameObject()->name;
    for (const Transform* t = parent_; t; t = t->parent_)
        p = t->gameObject()->name + "/" + p;
    return p;
}

// Only unlinks; the caller must mark the world pose dirty afterwards.
void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(this)) {
        Log::Error("SetParent: cannot put ", Path(), " under its own descendant ", parent->Path());
        return;
    }
    // Read before detaching, while the old parent still contributes to the world pose.
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();
    DetachFromParent();
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(this);
    }
    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = parent_->InverseTransformPoint(wp);
            localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * wr);
            const Vector3 ps = parent_->lossyScale();
            // World scale is a per-axis product, so it is undone by division: 6 under a parent of
            // 2 becomes 3. An axis the parent flattens to zero gets 0 instead of a division by
            // zero.
            localScale_ = {ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0,
                           ps.z != 0 ? ws.z / ps.z : 0};
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
        eulerHintValid_ = false;
        basisStale_ = true;
    }
    // Needed even when the pose is kept: world_ was built from the old parent, and the new one may
    // itself be dirty.
    MarkWorldDirty();
    OnHierarchyChanged();
    gameObject()->world().OnParentChanged(gameObject());
}

void Transform::SetLocalPosition(const Vector3& p) {
    if (SameBits(localPosition_, p)) return;
    localPosition_ = p;
    MarkWorldDirty();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    const Quaternion n = glm::normalize(q);
    // Dropped before the early return, so angles set earlier no longer answer for a rotation given
    // as a quaternion.
    eulerHintValid_ = false;
    if (SameBits(localRotation_, n)) return;
    localRotation_ = n;
    basisStale_ = true;
    MarkWorldDirty();
}

void Transform::SetLocalScale(const Vector3& s) {
    if (SameBits(localScale_, s)) return;
    localScale_ = s;
    basisStale_ = true;
    MarkWorldDirty();
}

Vector3 Transform::localEulerAngles() const {
    if (eulerHintValid_) return eulerHint_;
    return math::ToEuler(localRotation_);
}

void Transform::SetLocalEulerAngles(const Vector3& d) {
    const Quaternion q = math::Euler(d);
    // One rotation has many Euler triples, so the caller's own is remembered, wrapped: -90 reads
    // back as 270. It is stored even if the rotation turns out unchanged.
    eulerHint_ = {math::WrapDegrees(d.x), math::WrapDegrees(d.y), math::WrapDegrees(d.z)};
    eulerHintValid_ = true;
    if (SameBits(localRotation_, q)) return;
    localRotation_ = q;
    basisStale_ = true;
    MarkWorldDirty();
}

void Transform::MarkWorldDirty() {
    if (worldDirty_) {
        // Descendants are already dirty (a clean child needs a clean parent).
        return;
    }
    // Set before the watchers run, so one that reads this matrix gets the new pose, not the cached
    // one.
    worldDirty_ = true;
    for (TransformWatcher* w : watchers_)
        w->OnTransformChanged(this);
    for (Transform* c : children_)
        c->MarkWorldDirty();
}

void Transform::UpdateWorld() const {
    if (!worldDirty_) return;
    // Translation * rotation * scale, written out: the rotation's columns scaled, the
    // position as the last column (two full 4x4 products cost most of a frame's updates).
    if (basisStale_) {
        const glm::mat3 r = glm::mat3_cast(localRotation_);
        // Scaling the columns applies scale before rotation: a local scale of (2, 1, 1) doubles
        // only the first axis.
        basis_[0] = r[0] * localScale_.x;
        basis_[1] = r[1] * localScale_.y;
        basis_[2] = r[2] * localScale_.z;
        basisStale_ = false;
    }
    const Vector4 local[4] = {Vector4(basis_[0], 0.0f), Vector4(basis_[1], 0.0f),
                              Vector4(basis_[2], 0.0f), Vector4(localPosition_, 1.0f)};
    if (parent_) {
        // Reading the parent's matrix cleans it first, recursively up to the root.
        Compose(parent_->localToWorldMatrix(), local, world_);
    } else {
        world_ = Matrix4(local[0], local[1], local[2], local[3]);
    }
    rotationStale_ = true;
    inverseStale_ = true;
    worldDirty_ = false;
}

const Matrix4& Transform::worldToLocalMatrix() const {
    // Called for its side effect: a dirty pose is remade and sets inverseStale_, which must happen
    // before the test below.
    localToWorldMatrix();
    if (inverseStale_) {
        worldInverse_ = glm::inverse(world_);
        inverseStale_ = false;
    }
    return worldInverse_;
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
    if (!parent_) return localRotation_;
    localToWorldMatrix();
    if (rotationStale_) {
        // The parent's chain is clean too (a clean child has a clean parent), so this is
        // what it was when world_ was made.
        worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
        rotationStale_ = false;
    }
    return worldRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
    // World rotation is parent * local, so local is inverse(parent) * world.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

Vector3 Transform::eulerAngles() const {
    // A root goes through the remembered angles; a child's are worked out from its world rotation
    // and may be a different triple from the one set.
    if (!parent_) return localEulerAngles();
    return math::ToEuler(rotation());
}

void Transform::SetEulerAngles(const Vector3& d) {
    if (!parent_) {
        SetLocalEulerAngles(d);
        return;
    }
    SetRotation(math::Euler(d));
}

// Multiplies per axis up to the root on each call and ignores rotation, so it is approximate under
// a rotated, unevenly scaled parent.
Vector3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    const Vector3 ps = parent_->lossyScale();
    return ps * localScale_;
}

Vector3 Transform::forward() const {
    return rotation() * math::Forward();
}
Vector3 Transform::right() const {
    return rotation() * math::Right();
}
Vector3 Transform::up() const {
    return rotation() * math::Up();
}
void Transform::SetForward(const Vector3& f) {
    SetRotation(math::LookRotation(f));
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(localToWorldMatrix() * Vector4(p, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(worldToLocalMatrix() * Vector4(p, 1.0f));
}

Vector3 Transform::TransformDirection(const Vector3& d) const {
    return rotation() * d;
}

Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
    return glm::inverse(rotation()) * d;
}

Vector3 Transform::TransformVector(const Vector3& v) const {
    // With w = 0 the translation drops out but scale stays; TransformDirection applies rotation
    // only.
    return Vector3(localToWorldMatrix() * Vector4(v, 0.0f));
}

void Transform::Translate(const Vector3& delta, bool local) {
    // The local case ignores scale: (0, 0, 2) moves two world units along forward, whatever the
    // object's size.
    SetPosition(position() + (local ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, bool local) {
    const Quaternion r = math::Euler(eulerDegrees);
    if (local) {
        // Multiplying on the right turns about the object's own axes, on the left about the
        // world's.
        SetLocalRotation(localRotation_ * r);
    } else {
        SetRotation(r * rotation());
    }
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    const Vector3 dir = target - position();
    // A target this close gives no usable direction, so the rotation is kept.
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(math::LookRotation(dir, worldUp));
}

void Transform::LookAt(const Transform* target, const Vector3& worldUp) {
    if (target) LookAt(target->position(), worldUp);
}

// The pointer is not owned and must be removed before the watcher dies. If the pose is already
// dirty, the first call comes only after the matrix is read and changes again.
void Transform::AddWatcher(TransformWatcher* watcher) {
    watchers_.push_back(watcher);
}

void Transform::RemoveWatcher(TransformWatcher* watcher) {
    watchers_.erase(watcher);
}

}  // namespace kiln
