#pragma once
// A renderer's bounding sphere (RenderQueue::BoundingSphere), worked out again only when its
// mesh or its world matrix changed: renderers that collect every frame mostly stand still.
// With it, where the sphere lay against the view, kept like a mesh renderer's slot's.
#include <cstdint>
#include <cstring>

#include "kiln/core/Math.h"
#include "kiln/render/Mesh.h"
#include "kiln/render/ViewMotion.h"

namespace kiln {

class KeptSphere {
  public:
    const Vector4& Of(const Mesh& mesh, const Matrix4& model) {
        if (mesh.id() == meshId_ && mesh.version() == meshVersion_ && SameBytes(model, model_))
            return sphere_;
        return Recompute(mesh, model);
    }

    // Whether the sphere is in view, as the camera that last tested it saw it (see
    // RenderQueue::Outside): forgotten whenever the sphere is worked out again.
    KeptCoverage& coverage() { return coverage_; }

  private:
    // Compared as bytes: one pass, and a matrix that only looks different (-0 for 0) merely
    // costs a recomputation.
    static bool SameBytes(const Matrix4& a, const Matrix4& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
    const Vector4& Recompute(const Mesh& mesh, const Matrix4& model);

    Matrix4 model_{0.0f};
    uint64_t meshId_ = 0, meshVersion_ = 0;
    Vector4 sphere_{0.0f};
    KeptCoverage coverage_;
};

}  // namespace kiln
