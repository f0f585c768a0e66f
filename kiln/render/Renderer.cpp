/*
 * Ties renderers and lights to the world's RenderPipeline, registering them when enabled and
 * unregistering them when disabled, and tracks whether a renderer's material is shared or its own
 * copy.
 */
#include "kiln/render/Renderer.h"

#include "kiln/core/World.h"
#include "kiln/render/Light.h"
#include "kiln/render/RenderPipeline.h"

namespace kiln {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    // Compared before the move below empties `m`.
    const bool changed = m != material_;
    material_ = std::move(m);
    // Cleared even when the same material is passed again, so the next material() call clones it.
    ownsMaterial_ = false;
    if (changed) OnMaterialChanged();
}

Material* Renderer::material() {
    if (!ownsMaterial_) {
        material_ = material_ ? material_->Clone() : std::make_shared<Material>();
        // Cloning a material already named "Lane (Instance)" adds no second suffix.
        if (material_->name.find(" (Instance)") == std::string::npos)
            material_->name += " (Instance)";
        ownsMaterial_ = true;
        OnMaterialChanged();
    }
    return material_.get();
}

void Renderer::OnEnable() {
    Join(world().GetService<RenderPipeline>());
}
void Renderer::OnDisable() {
    Leave(world().GetService<RenderPipeline>());
}
void Renderer::OnLayerChanged() {
    if (isActiveAndEnabled()) world().GetService<RenderPipeline>().LayerChanged(this);
}

void Renderer::Join(RenderPipeline& pipeline) {
    pipeline.Register(this);
}
void Renderer::Leave(RenderPipeline& pipeline) {
    pipeline.Unregister(this);
}

void Light::OnEnable() {
    world().GetService<RenderPipeline>().Register(this);
}
void Light::OnDisable() {
    world().GetService<RenderPipeline>().Unregister(this);
}

}  // namespace kiln
