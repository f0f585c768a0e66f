#pragma once
// MeshFilter holds the mesh of an object; MeshRenderer draws it with its material.
#include <memory>

#include "kiln/core/Transform.h"
#include "kiln/render/Mesh.h"
#include "kiln/render/MeshInstanceCache.h"
#include "kiln/render/Renderer.h"

namespace kiln {

class MeshFilter : public Component {
  public:
    using KindSelf = MeshFilter;
    MeshFilter() { MarkKind<MeshFilter>(); }
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    // This object's own editable mesh (copied from the shared one on first access).
    Mesh* mesh();

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    // The object's mesh renderers draw what this filter holds: they look again.
    void TellRenderers();

    std::shared_ptr<Mesh> mesh_;
    bool ownsMesh_ = false;
};

// Draws its object's first MeshFilter's mesh. Its instance is kept by the pipeline's
// MeshInstanceCache and written again only when the renderer is told it changed.
class MeshRenderer : public Renderer, private TransformWatcher {
  public:
    using KindSelf = MeshRenderer;
    MeshRenderer() { MarkKind<MeshRenderer>(); }
    // Adds the instance to `queue` directly (the pipeline draws from its cache instead).
    void Collect(RenderQueue& queue, const Camera& camera) override;
    // Something drawn changed that the renderer cannot see by itself: its instance is
    // written again before the next draw. Moves, mesh, material and layer changes call it.
    void MarkChanged();

  protected:
    void Join(RenderPipeline& pipeline) override;
    void Leave(RenderPipeline& pipeline) override;
    void OnMaterialChanged() override { MarkChanged(); }
    void OnLayerChanged() override { MarkChanged(); }

  private:
    friend class MeshInstanceCache;
    void OnTransformChanged(Transform*) override { MarkChanged(); }
    const MeshFilter* filter();

    // The object's first mesh filter, found once: it stays the first until it is destroyed,
    // which the handle sees. Searched again only while there is none.
    Handle<MeshFilter> filter_;
    // Where the cache keeps this renderer (set while enabled).
    MeshInstanceCache* cache_ = nullptr;
    void* group_ = nullptr;  // the cache's group, null while nothing is drawn
    size_t slot_ = 0;        // index in the group
    int changedAt_ = -1;     // index in the cache's list of changed renderers
};

inline void MeshInstanceCache::MarkChanged(MeshRenderer* r) {
    if (r->changedAt_ >= 0) return;
    r->changedAt_ = static_cast<int>(changed_.size());
    changed_.push_back(r);
}

// A new object with a MeshFilter holding the primitive and a MeshRenderer with the default
// (white, lit) material, like an editor's "create primitive".
GameObject* CreatePrimitive(PrimitiveType type, const std::string& name = "",
                            Transform* parent = nullptr);
// The material CreatePrimitive assigns: shared, white, "Standard".
std::shared_ptr<Material> DefaultMaterial();

}  // namespace kiln
