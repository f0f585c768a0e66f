#pragma once
// Turns the canvases into vertex lists for drawing: every visible graphic's mesh, transformed
// to world space (screen pixels for overlay canvases), in draw order, with consecutive
// graphics that share a texture merged into one command. Needs no GL: a drawer uploads it.
//
// A list is built again every frame but keeps what did not change: graphics keep their own
// geometry (Graphic::worldGeometry), a command made of the same graphics with the same
// geometry as last frame keeps its version, and its vertices are not written again while it
// stays at the same place in the list. A drawer that keeps a command's upload until its
// version changes uploads nothing in a steady frame. When every command is still made of the
// same graphics with the same texture and sizes (a frame in which only some geometry moved
// or changed colour), the list is not built again at all: only the changed commands are
// written, in place; and a group none of whose graphics told its canvas of a change since
// the last build (nor changed anything no graphic can tell of: see BuildDrawList) is not
// read at all.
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
    // Changes whenever what the command draws changes (unique over all lists).
    uint64_t version = 0;
};

struct UIDrawList {
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UIDrawCommand> commands;

    // A graphic in a command, with the version of the geometry it gave and its size.
    struct Source {
        const Graphic* graphic = nullptr;  // only compared: it may be gone by the next build
        uint64_t version = 0;
        uint32_t vertexCount = 0, indexCount = 0;
        bool operator==(const Source&) const = default;
    };
    // What the commands were made of: command i holds sources[sourceStart[i]] up to
    // sources[sourceStart[i + 1]].
    std::vector<Source> sources;
    std::vector<uint32_t> sourceStart;

    // What each of `groups` gave last build, to keep a group none of whose graphics changed
    // since without reading them: which kept group it was, its canvas's graphicsChanges()
    // before it was read, and where its sources and commands are.
    struct GroupRecord {
        const Canvas* canvas = nullptr;  // null: nothing kept
        uint64_t collection = 0;
        size_t kept = 0;
        uint64_t changes = 0;
        uint32_t firstSource = 0, sourceCount = 0;
        uint32_t firstCommand = 0, commandCount = 0;
    };
    std::vector<GroupRecord> groupRecords;
    // Changes no graphic can tell of (rects laid out anew, canvas-group settings) as of the
    // last build: while they stay, the records hold.
    uint64_t untold = ~uint64_t(0);

    // Scratch kept between builds so that a warm build allocates nothing.
    std::vector<DrawGroup> groups;
    std::vector<UIDrawCommand> nextCommands;
    std::vector<Source> nextSources;
    std::vector<uint32_t> nextSourceStart;
    std::vector<const Graphic::Geometry*> nextGeometry;
    std::vector<uint32_t> changedCommands;

    // Forgets everything: the next build writes every command afresh.
    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
        sources.clear();
        sourceStart.clear();
        groupRecords.clear();
        untold = ~uint64_t(0);
    }
};

// Fills `out` with everything the world's canvases show, bottom first.
void BuildDrawList(UISystem& ui, UIDrawList& out);

}  // namespace kiln::ui
