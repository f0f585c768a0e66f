#pragma once
// Base of everything that draws in the 3D scene (mesh, sprite, text, particle and beam
// renderers). An enabled renderer on an active object is drawn by every camera whose
// culling mask includes the object's layer.
//
// Materials: sharedMaterial() is the material as assigned, possibly shared with other
// renderers. material() gives this renderer its own copy the first time it is called (later
// calls return the same copy), so changing it affects only this object. Renderers that share a
// mesh and a material are drawn together in one instanced call.
#include <memory>

#include "kiln/core/Component.h"
#include "kiln/render/Material.h"

namespace kiln {

class Camera;
class RenderPipeline;
class RenderQueue;

class Renderer : public Component {
  public:
    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    Material* material();
    void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }
    bool hasInstanceMaterial() const { return ownsMaterial_; }

    // Among transparent objects, higher orders draw later (on top).
    int sortingOrder = 0;

    // Adds what this renderer draws for `camera` to `queue`.
    virtual void Collect(RenderQueue& queue, const Camera& camera) = 0;

  protected:
    // Subclasses that override these must call them.
    void OnEnable() override;
    void OnDisable() override;
    // How the renderer is drawn while enabled: by default the pipeline asks it to Collect
    // every frame.
    virtual void Join(RenderPipeline& pipeline);
    virtual void Leave(RenderPipeline& pipeline);
    // The material assigned (or this renderer's own copy of it) is a new object.
    virtual void OnMaterialChanged() {}
    // Tells the pipeline, which asks only cameras drawing a renderer's layer to collect.
    void OnLayerChanged() override;

  private:
    std::shared_ptr<Material> material_;
    bool ownsMaterial_ = false;
};

}  // namespace kiln
