/*
 * Holds the parameters of the four collider shapes and turns them into world-sized descriptions.
 * Setters store any value as given and call ShapeChanged; checking waits until Describe runs,
 * which either fills the output and returns true or gives a reason and returns false. Output is
 * written only after the checks pass, so a failed call leaves it as it was. The checks cover the
 * collider's own parameters, not the scale passed in.
 */
#include "kiln/physics/Colliders.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace kiln {
namespace {

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::string Str(const Vector3& v) {
    std::ostringstream o;
    o << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return o.str();
}

float MaxAbs(float a, float b) {
    return std::max(std::fabs(a), std::fabs(b));
}

}  // namespace

void BoxCollider::SetCenter(const Vector3& c) {
    center_ = c;
    ShapeChanged();
}
void BoxCollider::SetSize(const Vector3& s) {
    size_ = s;
    ShapeChanged();
}

bool BoxCollider::Describe(const Vector3& scale, ColliderShape& out, std::string& problem) const {
    if (!Finite(center_)) {
        problem = "center " + Str(center_) + " is not finite";
        return false;
    }
    if (!Finite(size_) || !(size_.x > 0 && size_.y > 0 && size_.z > 0)) {
        problem = "size " + Str(size_) + " must be positive";
        return false;
    }
    out.kind = ColliderShape::Kind::Box;
    out.center = center_;
    // Size is full edge lengths, hence the half, and the absolute value keeps mirrored objects
    // positive: size 2 with scale -3 gives a half extent of 3.
    out.halfExtents = 0.5f * size_ * glm::abs(scale);
    return true;
}

void SphereCollider::SetCenter(const Vector3& c) {
    center_ = c;
    ShapeChanged();
}
void SphereCollider::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}

bool SphereCollider::Describe(const Vector3& scale, ColliderShape& out,
                              std::string& problem) const {
    if (!Finite(center_)) {
        problem = "center " + Str(center_) + " is not finite";
        return false;
    }
    if (!std::isfinite(radius_) || !(radius_ > 0)) {
        problem = "radius " + std::to_string(radius_) + " must be positive";
        return false;
    }
    out.kind = ColliderShape::Kind::Sphere;
    out.center = center_;
    // A sphere cannot stretch into an ellipsoid, so the largest scale wins: radius 0.5 under (1,
    // -3, 2) becomes 1.5.
    out.radius = radius_ * std::max(MaxAbs(scale.x, scale.y), std::fabs(scale.z));
    return true;
}

void CapsuleCollider::SetCenter(const Vector3& c) {
    center_ = c;
    ShapeChanged();
}
void CapsuleCollider::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}
void CapsuleCollider::SetHeight(float h) {
    height_ = h;
    ShapeChanged();
}
void CapsuleCollider::SetDirection(int axis) {
    direction_ = axis;
    ShapeChanged();
}

bool CapsuleCollider::Describe(const Vector3& scale, ColliderShape& out,
                               std::string& problem) const {
    if (!Finite(center_)) {
        problem = "center " + Str(center_) + " is not finite";
        return false;
    }
    if (!std::isfinite(radius_) || !(radius_ > 0)) {
        problem = "radius " + std::to_string(radius_) + " must be positive";
        return false;
    }
    // Zero is allowed because the height is raised to at least twice the radius below.
    if (!std::isfinite(height_) || height_ < 0) {
        problem = "height " + std::to_string(height_) + " must not be negative";
        return false;
    }
    // The direction indexes the scale below, so it must be in range before that.
    if (direction_ < 0 || direction_ > 2) {
        problem = "direction " + std::to_string(direction_) + " must be 0 (x), 1 (y) or 2 (z)";
        return false;
    }
    const int a = direction_;
    out.kind = ColliderShape::Kind::Capsule;
    out.center = center_;
    out.axis = a;
    // The modulo picks the two axes across the capsule; for axis 1 they are 2 and 0. Radius 0.5
    // and height 2 under scale (2, 1, 3) give radius 1.5, and the height rises from 2 to 3, which
    // is a sphere.
    out.radius = radius_ * MaxAbs(scale[(a + 1) % 3], scale[(a + 2) % 3]);
    out.height = std::max(height_ * std::fabs(scale[a]), 2 * out.radius);
    return true;
}

void MeshCollider::SetVertices(std::vector<Vector3> vertices) {
    vertices_ = std::move(vertices);
    // The address of vertices_ stays the same across edits, so without this step the new shape
    // would compare equal to the old one.
    ++version_;
    ShapeChanged();
}

bool MeshCollider::Describe(const Vector3& scale, ColliderShape& out, std::string& problem) const {
    // This also guarantees that the first vertex read below exists.
    if (vertices_.size() < 4) {
        problem =
            "a convex mesh needs at least 4 vertices, it has " + std::to_string(vertices_.size());
        return false;
    }
    Vector3 mn = vertices_[0], mx = vertices_[0];
    for (const Vector3& v : vertices_) {
        if (!Finite(v)) {
            problem = "vertex " + Str(v) + " is not finite";
            return false;
        }
        mn = glm::min(mn, v);
        mx = glm::max(mx, v);
    }
    const Vector3 span = mx - mn;
    // Extents are taken along the local axes before scaling; a flat sheet at y = 0 has a y span of
    // 0 and is rejected.
    if (!(span.x > 1e-6f && span.y > 1e-6f && span.z > 1e-6f)) {
        problem = "its vertices span no volume (extent " + Str(span) + ")";
        return false;
    }
    out.kind = ColliderShape::Kind::ConvexMesh;
    out.center = Vector3(0);
    out.scale = scale;
    // The shape borrows this collider's list, so it must not outlive the collider. Vertices stay
    // unscaled and the scale travels beside them with its signs, which preserves mirroring.
    out.vertices = &vertices_;
    out.version = version_;
    return true;
}

}  // namespace kiln
