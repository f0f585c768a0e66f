#pragma once
// A sprite in the 3D world: a quad in the object's local x-y plane the size of the sprite's
// region at its pixels-per-unit, centred on the object, drawn unlit with alpha blending and
// tinted by `color`. Shares ui::Sprite with UI images.
#include <memory>

#include "kiln/render/KeptSphere.h"
#include "kiln/render/Mesh.h"
#include "kiln/render/Renderer.h"
#include "kiln/ui/Sprite.h"

namespace kiln {

class SpriteRenderer : public Renderer {
  public:
    std::shared_ptr<ui::Sprite> sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;

    // Local size in world units (zero without a sprite).
    Vector2 size() const;
    const Mesh& mesh();
    void Collect(RenderQueue& queue, const Camera& camera) override;

  private:
    void Rebuild();
    std::shared_ptr<Mesh> mesh_ = std::make_shared<Mesh>();
    KeptSphere sphere_;
    std::shared_ptr<Material> spriteMaterial_;
    struct Built {
        const ui::Sprite* sprite = nullptr;
        Rect rect;
        float ppu = 0;
        Color color;
        bool flipX = false, flipY = false;
    } built_;
};

}  // namespace kiln
