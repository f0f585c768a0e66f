#pragma once
// Triangle meshes: positions with optional normals, UVs and colours, and an index list.
// Meshes are shared (std::shared_ptr): every renderer of the same mesh draws from one copy,
// which is what lets identical objects be drawn in one instanced call.
//
// Built-in primitives are unit-sized and centred on the origin like the usual editor
// primitives: cube 1x1x1, sphere of diameter 1, capsule 2 high and 1 wide, cylinder 2 high and
// 1 wide, plane 10x10 facing +y, quad 1x1 facing -z (towards a camera that looks along +z).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kiln/core/Bounds.h"
#include "kiln/core/Math.h"

namespace kiln {

enum class PrimitiveType { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

class Mesh {
  public:
    Mesh();
    // A copy has its own identity (it is a different mesh to backends and batching).
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;
    std::string name;

    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;     // empty, or one per vertex
    std::vector<Vector2> uv;          // empty, or one per vertex
    std::vector<Color> colors;        // empty (white), or one per vertex
    std::vector<uint32_t> triangles;  // three indices per triangle, clockwise seen from the front

    // Smooth normals from the triangles (area-weighted; faces are clockwise from the front).
    void RecalculateNormals();
    void RecalculateBounds();
    // Worked out on first use after MarkChanged: meshes rebuilt every frame and never
    // culled (UI batches) do not pay for it.
    const Bounds& bounds() const {
        if (boundsVersion_ != version_) ComputeBounds();
        return bounds_;
    }
    void Clear();

    // Call after changing the arrays so backends upload the mesh again (and bounds update).
    void MarkChanged();
    // MarkChanged for code that rebuilds a mesh every frame and keeps its arrays consistent
    // by construction (particles): it passes the bounds it already knows, so neither they
    // nor the mesh's validity are worked out again from the arrays.
    void MarkRebuilt(const Bounds& bounds);
    // Checks the arrays are consistent: per-vertex lists match the vertex count and every
    // index is in range. Returns an empty string when valid, otherwise what is wrong.
    std::string Validate() const;
    // Validate(), remembered until the mesh's version changes (cheap to ask every frame).
    const std::string& validation() const;
    // validation() is empty: checked once per version, asked every frame.
    bool valid() const {
        return validatedVersion_ == version_ ? validation_.empty() : Revalidate();
    }

    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }

    // A shared, read-only-by-convention primitive mesh (do not edit it; copy it instead).
    static std::shared_ptr<Mesh> Primitive(PrimitiveType type);
    // A new mesh of that primitive, free to edit.
    static std::shared_ptr<Mesh> CreatePrimitive(PrimitiveType type);

  private:
    uint64_t id_;
    uint64_t version_ = 1;
    mutable Bounds bounds_;
    mutable uint64_t boundsVersion_ = 0;
    void ComputeBounds() const;
    mutable uint64_t validatedVersion_ = 0;
    mutable std::string validation_;
    bool Revalidate() const;
};

}  // namespace kiln
