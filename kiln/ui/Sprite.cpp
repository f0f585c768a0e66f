/*
 * Makes sprites that share ownership of a texture and turns their pixel rect into texture
 * coordinates by dividing by the texture's size. A null texture yields a null sprite.
 */
#include "kiln/ui/Sprite.h"

#include <algorithm>

namespace kiln::ui {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture) {
    if (!texture) return nullptr;
    const Rect whole(0, 0, static_cast<float>(texture->width()),
                     static_cast<float>(texture->height()));
    return Create(std::move(texture), whole);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, const Rect& region) {
    if (!texture) return nullptr;
    const float w = static_cast<float>(texture->width());
    const float h = static_cast<float>(texture->height());
    const float x0 = std::clamp(region.xMin(), 0.0f, w);
    const float y0 = std::clamp(region.yMin(), 0.0f, h);
    // The lower bound here is x0, not 0, so a region wholly outside the texture collapses to zero
    // size instead of a negative one: on a 64 pixel wide texture, x from 80 to 100 gives x0 = 64
    // and x1 = 64.
    const float x1 = std::clamp(region.xMax(), x0, w);
    const float y1 = std::clamp(region.yMax(), y0, h);
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->rect = Rect(x0, y0, x1 - x0, y1 - y0);
    return s;
}

Vector2 Sprite::uvMin() const {
    if (!texture) return {0, 0};
    return {rect.xMin() / static_cast<float>(texture->width()),
            rect.yMin() / static_cast<float>(texture->height())};
}

Vector2 Sprite::uvMax() const {
    if (!texture) return {1, 1};
    return {rect.xMax() / static_cast<float>(texture->width()),
            rect.yMax() / static_cast<float>(texture->height())};
}

}  // namespace kiln::ui
