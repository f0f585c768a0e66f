#include "kiln/render/KeptSphere.h"

#include "kiln/render/Mesh.h"
#include "kiln/render/RenderPipeline.h"

namespace kiln {

const Vector4& KeptSphere::Of(const Mesh& mesh, const Matrix4& model) {
    if (mesh.id() != meshId_ || mesh.version() != meshVersion_ || model != model_) {
        sphere_ = RenderQueue::BoundingSphere(mesh, model);
        meshId_ = mesh.id();
        meshVersion_ = mesh.version();
        model_ = model;
    }
    return sphere_;
}

}  // namespace kiln
