#include "kiln/ui/UIBatcher.h"

#include <algorithm>
#include <atomic>

#include "kiln/ui/UISystem.h"

namespace kiln::ui {

namespace {

bool SameSettings(const UIDrawCommand& a, const UIDrawCommand& b) {
    return a.texture == b.texture && a.indexCount == b.indexCount &&
           a.vertexCount == b.vertexCount && a.overlay == b.overlay && a.camera == b.camera &&
           a.canvas == b.canvas && a.sortingOrder == b.sortingOrder;
}

uint64_t NewCommandVersion() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

// Gathers this frame's commands and the graphics each is made of into out.next*. The
// commands are written over the list's spare ones, so that a texture already in a slot is
// not copied again (no reference counting in a steady frame).
void GatherCommands(UIDrawList& out) {
    auto& commands = out.nextCommands;
    auto& sources = out.nextSources;
    auto& starts = out.nextSourceStart;
    auto& geometry = out.nextGeometry;
    sources.clear();
    starts.clear();
    geometry.clear();
    size_t used = 0;
    uint32_t vertexCount = 0, indexCount = 0;
    for (const DrawGroup& group : out.groups) {
        bool groupStarted = false;
        for (const Graphic* g : group.graphics) {
            const Graphic::Geometry& geo = g->worldGeometry();
            if (geo.indices.empty()) continue;
            // A new group always starts a new command: its sort order and camera differ.
            if (!groupStarted || !(commands[used - 1].texture == geo.texture)) {
                if (used == commands.size()) commands.emplace_back();
                UIDrawCommand& cmd = commands[used++];
                if (!(cmd.texture == geo.texture)) cmd.texture = geo.texture;
                cmd.firstIndex = indexCount;
                cmd.indexCount = 0;
                cmd.firstVertex = vertexCount;
                cmd.vertexCount = 0;
                cmd.overlay = group.overlay;
                cmd.camera = group.camera;
                cmd.canvas = group.canvas;
                cmd.sortingOrder = group.sortingOrder;
                cmd.version = 0;
                starts.push_back(static_cast<uint32_t>(sources.size()));
                groupStarted = true;
            }
            sources.push_back({g, geo.version});
            geometry.push_back(&geo);
            const auto vertices = static_cast<uint32_t>(geo.vertices.size());
            const auto indices = static_cast<uint32_t>(geo.indices.size());
            commands[used - 1].vertexCount += vertices;
            commands[used - 1].indexCount += indices;
            vertexCount += vertices;
            indexCount += indices;
        }
    }
    commands.resize(used);
    starts.push_back(static_cast<uint32_t>(sources.size()));
}

// Whether command i of the new list is made of what command i of the last list was.
bool Unchanged(const UIDrawList& out, size_t i) {
    if (i >= out.commands.size() || !SameSettings(out.commands[i], out.nextCommands[i]))
        return false;
    const auto oldBegin = out.sources.begin() + out.sourceStart[i];
    const auto oldEnd = out.sources.begin() + out.sourceStart[i + 1];
    const auto newBegin = out.nextSources.begin() + out.nextSourceStart[i];
    const auto newEnd = out.nextSources.begin() + out.nextSourceStart[i + 1];
    return std::equal(oldBegin, oldEnd, newBegin, newEnd);
}

void WriteCommand(UIDrawList& out, size_t i) {
    const UIDrawCommand& cmd = out.nextCommands[i];
    uint32_t vertex = cmd.firstVertex, index = cmd.firstIndex;
    for (uint32_t s = out.nextSourceStart[i]; s < out.nextSourceStart[i + 1]; ++s) {
        const Graphic::Geometry& geo = *out.nextGeometry[s];
        std::copy(geo.vertices.begin(), geo.vertices.end(), out.vertices.begin() + vertex);
        for (uint32_t local : geo.indices)
            out.indices[index++] = vertex + local;
        vertex += static_cast<uint32_t>(geo.vertices.size());
    }
}

}  // namespace

void BuildDrawList(UISystem& ui, UIDrawList& out) {
    ui.DrawGroups(out.groups);
    GatherCommands(out);
    uint32_t vertexCount = 0, indexCount = 0;
    if (!out.nextCommands.empty()) {
        vertexCount = out.nextCommands.back().firstVertex + out.nextCommands.back().vertexCount;
        indexCount = out.nextCommands.back().firstIndex + out.nextCommands.back().indexCount;
    }
    // Once, so that what the last build wrote stays in place below the new sizes.
    out.vertices.resize(vertexCount);
    out.indices.resize(indexCount);
    for (size_t i = 0; i < out.nextCommands.size(); ++i) {
        UIDrawCommand& cmd = out.nextCommands[i];
        if (Unchanged(out, i)) {
            const UIDrawCommand& old = out.commands[i];
            cmd.version = old.version;
            // Earlier commands this build wrote only below firstVertex, so a command at its old
            // place still has its old vertices and indices.
            if (old.firstVertex == cmd.firstVertex && old.firstIndex == cmd.firstIndex) continue;
        } else {
            cmd.version = NewCommandVersion();
        }
        WriteCommand(out, i);
    }
    out.commands.swap(out.nextCommands);
    out.sources.swap(out.nextSources);
    out.sourceStart.swap(out.nextSourceStart);
}

}  // namespace kiln::ui
