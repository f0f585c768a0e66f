#pragma once
// A sprite: a region of a texture, in pixels from the texture's bottom-left corner (textures
// keep row 0 at the bottom, so texture coordinates are the region divided by the size).
#include <memory>

#include "kiln/core/Math.h"
#include "kiln/core/Rect.h"
#include "kiln/render/Texture.h"

namespace kiln::ui {

struct Sprite {
    std::shared_ptr<Texture> texture;
    Rect rect;  // pixels, origin at the texture's bottom-left corner
    float pixelsPerUnit = 100;

    // A sprite of the whole texture, or of `region` of it (clamped to the texture).
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture);
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, const Rect& region);

    // Texture coordinates of the region's corners.
    Vector2 uvMin() const;
    Vector2 uvMax() const;
};

}  // namespace kiln::ui
