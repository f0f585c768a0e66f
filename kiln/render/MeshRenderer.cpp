/*
 * Carries changes to an object's mesh, material, layer or transform to the pipeline's instance
 * cache. Each ends in MarkChanged, which only queues the renderer; its matrix and sphere are
 * worked out in the cache's next Refresh. The cache pointer is set from Join to Leave, and outside
 * that span marking does nothing.
 */
#include "kiln/render/MeshRenderer.h"

#include "kiln/core/GameObject.h"
#include "kiln/core/Transform.h"
#include "kiln/render/MeshInstanceCache.h"
#include "kiln/render/RenderPipeline.h"

namespace kiln {

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    const bool changed = mesh != mesh_;
    mesh_ = std::move(mesh);
    if (changed) TellRenderers();
}

Mesh* MeshFilter::mesh() {
    if (!ownsMesh_) {
        // With no mesh set, the copy is an empty mesh. Either way its address is new, so the
        // renderers must change groups.
        mesh_ = mesh_ ? std::make_shared<Mesh>(*mesh_) : std::make_shared<Mesh>();
        mesh_->MarkChanged();
        ownsMesh_ = true;
        TellRenderers();
    }
    return mesh_.get();
}

void MeshFilter::Awake() {
    TellRenderers();  // a renderer enabled before this filter came has nothing to draw yet
}

void MeshFilter::OnDestroy() {
    TellRenderers();
}

void MeshFilter::TellRenderers() {
    if (!gameObject()) return;
    for (const auto& c : gameObject()->components()) {
        if (auto* r = ComponentCast<MeshRenderer>(c.get())) r->MarkChanged();
    }
}

const MeshFilter* MeshRenderer::filter() {
    if (!filter_) filter_ = GetComponent<MeshFilter>();
    return filter_.get();
}

void MeshRenderer::Collect(RenderQueue& queue, const Camera&) {
    const MeshFilter* f = filter();
    const Material* mat = sharedMaterial().get();
    if (!f || !f->sharedMesh() || !mat) return;
    queue.Add(f->sharedMesh().get(), mat, transform()->localToWorldMatrix(), sortingOrder);
}

void MeshRenderer::MarkChanged() {
    // A mark missed while disabled is harmless: Join queues the renderer anyway.
    if (cache_) cache_->MarkChanged(this);
}

void MeshRenderer::Join(RenderPipeline& pipeline) {
    cache_ = &pipeline.instances();
    transform()->AddWatcher(this);
    cache_->Add(this);
}

void MeshRenderer::Leave(RenderPipeline&) {
    if (!cache_) return;
    // The cache holds raw pointers to this renderer, in its group and its changed list; both go
    // before cache_ is cleared.
    cache_->Remove(this);
    transform()->RemoveWatcher(this);
    cache_ = nullptr;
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
    // However often these steps mark the renderer, it is queued once.
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(DefaultMaterial());
    return go;
}

}  // namespace kiln
