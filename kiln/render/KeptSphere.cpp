#include "kiln/render/KeptSphere.h"

#include <cstring>

#include "kiln/render/Mesh.h"
#include "kiln/render/RenderPipeline.h"

namespace kiln {

const Vector4& KeptSphere::Of(const Mesh& mesh, const Matrix4& model) {
    // Compared as bytes: one pass, and a matrix that only looks different (-0 for 0) merely
    // costs a recomputation.
    if (mesh.id() != meshId_ || mesh.version() != meshVersion_ ||
        std::memcmp(&model, &model_, sizeof model) != 0) {
        sphere_ = RenderQueue::BoundingSphere(mesh, model);
        meshId_ = mesh.id();
        meshVersion_ = mesh.version();
        model_ = model;
    }
    return sphere_;
}

}  // namespace kiln
