#pragma once
// Vertices a graphic produces for drawing, in its rect transform's local space.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kiln/core/Math.h"

namespace kiln::ui {

struct UIVertex {
    Vector3 position{0, 0, 0};
    Vector2 uv{0, 0};
    Color color;
};

// Resizes a list kept from build to build. When it must grow it takes room for twice the
// new size (and never less than `least`), so a graphic whose mesh grows a little at a time (a
// counter gaining digits) reallocates once or twice in its life, not at every step.
template <class List>
void ResizeKept(List& list, size_t size, size_t least) {
    if (size > list.capacity()) list.reserve(std::max(least, 2 * size));
    list.resize(size);
}

struct UIMesh {
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;  // triangles

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    // Corners in order bottom-left, top-left, top-right, bottom-right.
    void AddQuad(const UIVertex& bl, const UIVertex& tl, const UIVertex& tr, const UIVertex& br) {
        const auto base = static_cast<uint32_t>(vertices.size());
        vertices.insert(vertices.end(), {bl, tl, tr, br});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    void AddTriangle(const UIVertex& a, const UIVertex& b, const UIVertex& c) {
        const auto base = static_cast<uint32_t>(vertices.size());
        vertices.insert(vertices.end(), {a, b, c});
        indices.insert(indices.end(), {base, base + 1, base + 2});
    }
};

}  // namespace kiln::ui
