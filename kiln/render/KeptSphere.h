#pragma once
// A renderer's bounding sphere (RenderQueue::BoundingSphere), worked out again only when its
// mesh or its world matrix changed: renderers that collect every frame mostly stand still.
#include <cstdint>

#include "kiln/core/Math.h"

namespace kiln {

class Mesh;

class KeptSphere {
  public:
    const Vector4& Of(const Mesh& mesh, const Matrix4& model);

  private:
    Matrix4 model_{0.0f};
    uint64_t meshId_ = 0, meshVersion_ = 0;
    Vector4 sphere_{0.0f};
};

}  // namespace kiln
