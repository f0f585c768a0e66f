/*
 * Recomputes the sphere and records the mesh id, version and matrix that later calls to Of compare
 * against.
 */
#include "kiln/render/KeptSphere.h"

#include "kiln/render/Mesh.h"
#include "kiln/render/RenderPipeline.h"

namespace kiln {

const Vector4& KeptSphere::Recompute(const Mesh& mesh, const Matrix4& model) {
    sphere_ = RenderQueue::BoundingSphere(mesh, model);
    meshId_ = mesh.id();
    meshVersion_ = mesh.version();
    model_ = model;
    coverage_ = {};
    return sphere_;
}

}  // namespace kiln
