#pragma once
// Turns the canvases into vertex lists for drawing: every visible graphic's mesh, transformed
// to world space (screen pixels for overlay canvases), in draw order, with consecutive
// graphics that share a texture merged into one command. Needs no GL: a drawer uploads it.
#include <cstdint>
#include <vector>

#include "kiln/ui/Graphic.h"
#include "kiln/ui/UIMesh.h"
#include "kiln/ui/UISystem.h"

namespace kiln {
class Camera;
}

namespace kiln::ui {

class Canvas;
class UISystem;

struct UIDrawCommand {
    UITexture texture;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    uint32_t firstVertex = 0;  // the command's indices refer only to this vertex range
    uint32_t vertexCount = 0;
    bool overlay = true;
    Camera* camera = nullptr;  // world space: the camera whose view it is drawn in
    Canvas* canvas = nullptr;  // the group's canvas
    int sortingOrder = 0;
};

struct UIDrawList {
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UIDrawCommand> commands;
    // Scratch kept between builds so that a warm build allocates nothing.
    std::vector<DrawGroup> groups;
    UIMesh mesh;
    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
};

// Fills `out` with everything the world's canvases show, bottom first.
void BuildDrawList(UISystem& ui, UIDrawList& out);

}  // namespace kiln::ui
