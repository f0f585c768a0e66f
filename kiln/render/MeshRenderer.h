#pragma once
// MeshFilter holds the mesh of an object; MeshRenderer draws it with its material.
#include <memory>

#include "kiln/render/Mesh.h"
#include "kiln/render/Renderer.h"

namespace kiln {

class MeshFilter : public Component {
  public:
    using KindSelf = MeshFilter;
    MeshFilter() { MarkKind<MeshFilter>(); }
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }
    // This object's own editable mesh (copied from the shared one on first access).
    Mesh* mesh();

  private:
    std::shared_ptr<Mesh> mesh_;
    bool ownsMesh_ = false;
};

class MeshRenderer : public Renderer {
  public:
    void Collect(RenderQueue& queue, const Camera& camera) override;

  private:
    // The object's first mesh filter, found once: it stays the first until it is destroyed,
    // which the handle sees. Searched again only while there is none.
    Handle<MeshFilter> filter_;
};

// A new object with a MeshFilter holding the primitive and a MeshRenderer with the default
// (white, lit) material, like an editor's "create primitive".
GameObject* CreatePrimitive(PrimitiveType type, const std::string& name = "",
                            Transform* parent = nullptr);
// The material CreatePrimitive assigns: shared, white, "Standard".
std::shared_ptr<Material> DefaultMaterial();

}  // namespace kiln
