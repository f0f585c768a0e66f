#include "kiln/render/MeshRenderer.h"

#include "kiln/core/GameObject.h"
#include "kiln/core/Transform.h"
#include "kiln/render/RenderPipeline.h"

namespace kiln {

Mesh* MeshFilter::mesh() {
    if (!ownsMesh_) {
        mesh_ = mesh_ ? std::make_shared<Mesh>(*mesh_) : std::make_shared<Mesh>();
        mesh_->MarkChanged();
        ownsMesh_ = true;
    }
    return mesh_.get();
}

void MeshRenderer::Collect(RenderQueue& queue, const Camera&) {
    const MeshFilter* filter = filter_.get();
    if (!filter) {
        filter_ = GetComponent<MeshFilter>();
        filter = filter_.get();
    }
    const Material* mat = sharedMaterial().get();
    if (!filter || !filter->sharedMesh() || !mat) return;
    queue.Add(filter->sharedMesh().get(), mat, transform()->localToWorldMatrix(), sortingOrder);
}

std::shared_ptr<Material> DefaultMaterial() {
    static const std::shared_ptr<Material> m = [] {
        auto mat = std::make_shared<Material>("Standard");
        mat->name = "Default";
        return mat;
    }();
    return m;
}

GameObject* CreatePrimitive(PrimitiveType type, const std::string& name, Transform* parent) {
    auto mesh = Mesh::Primitive(type);
    GameObject* go = GameObject::Create(name.empty() ? mesh->name : name, parent);
    go->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(DefaultMaterial());
    return go;
}

}  // namespace kiln
