#pragma once
// The collider shapes: box, sphere, capsule and convex mesh. Sizes are in the object's
// local units; the transform's scale applies on top.
#include <vector>

#include "kiln/physics/Collider.h"

namespace kiln {

class BoxCollider : public Collider {
  public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c);
    // Full edge lengths.
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& s);

    bool Describe(const Vector3& lossyScale, ColliderShape& out,
                  std::string& problem) const override;
    const char* typeName() const override { return "BoxCollider"; }

  private:
    Vector3 center_{0, 0, 0};
    Vector3 size_{1, 1, 1};
};

// The radius scales with the largest scale component.
class SphereCollider : public Collider {
  public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c);
    float radius() const { return radius_; }
    void SetRadius(float r);

    bool Describe(const Vector3& lossyScale, ColliderShape& out,
                  std::string& problem) const override;
    const char* typeName() const override { return "SphereCollider"; }

  private:
    Vector3 center_{0, 0, 0};
    float radius_ = 0.5f;
};

// A capsule along a local axis (0 x, 1 y, 2 z); `height` is end to end, caps included
// (a height below twice the radius gives a sphere). The radius scales with the larger of
// the two other scale components, the height with the axis' one.
class CapsuleCollider : public Collider {
  public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c);
    float radius() const { return radius_; }
    void SetRadius(float r);
    float height() const { return height_; }
    void SetHeight(float h);
    int direction() const { return direction_; }
    void SetDirection(int axis);

    bool Describe(const Vector3& lossyScale, ColliderShape& out,
                  std::string& problem) const override;
    const char* typeName() const override { return "CapsuleCollider"; }

  private:
    Vector3 center_{0, 0, 0};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

// The convex hull of a list of local-space vertices (at least 4, spanning a volume).
class MeshCollider : public Collider {
  public:
    const std::vector<Vector3>& vertices() const { return vertices_; }
    void SetVertices(std::vector<Vector3> vertices);

    bool Describe(const Vector3& lossyScale, ColliderShape& out,
                  std::string& problem) const override;
    const char* typeName() const override { return "MeshCollider"; }

  private:
    std::vector<Vector3> vertices_;
    uint64_t version_ = 0;
};

}  // namespace kiln
