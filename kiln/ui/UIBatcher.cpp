#include "kiln/ui/UIBatcher.h"

#include <algorithm>
#include <atomic>

#include "kiln/ui/Canvas.h"
#include "kiln/ui/CanvasGroup.h"
#include "kiln/ui/RectTransform.h"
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
// not copied again (no reference counting in a steady frame); the graphics are written by
// index into room for all of them, trimmed at the end.
void GatherCommands(UIDrawList& out) {
    size_t total = 0;
    for (const DrawGroup& group : out.groups)
        total += group.graphics.size();
    auto& commands = out.nextCommands;
    // With headroom, as graphics come and go: growing asks the heap.
    ResizeKept(out.nextSources, total, 64);
    ResizeKept(out.nextGeometry, total, 64);
    ResizeKept(out.nextSourceStart, total + 1, 64);
    UIDrawList::Source* sources = out.nextSources.data();
    const Graphic::Geometry** geometry = out.nextGeometry.data();
    uint32_t* starts = out.nextSourceStart.data();
    uint32_t used = 0, count = 0;  // commands and graphics so far
    uint32_t vertexCount = 0, indexCount = 0;
    UIDrawCommand* open = nullptr;
    auto close = [&] {
        if (!open) return;
        open->vertexCount = vertexCount - open->firstVertex;
        open->indexCount = indexCount - open->firstIndex;
    };
    out.groupRecords.resize(out.groups.size());
    for (size_t k = 0; k < out.groups.size(); ++k) {
        const DrawGroup& group = out.groups[k];
        const std::shared_ptr<uint64_t>& changes = group.canvas->graphicsChanges();
        UIDrawList::GroupRecord& record = out.groupRecords[k];
        record = {group.canvas, group.collection, group.kept, *changes, count, 0, used, 0};
        // The texture of the group's open command (its first graphic's, which stays put).
        const UITexture* texture = nullptr;
        for (const Graphic* g : group.graphics) {
            g->DrawsWith(changes);
            const Graphic::Geometry& geo = g->worldGeometry();
            const auto indices = static_cast<uint32_t>(geo.indices.size());
            if (indices == 0) continue;
            // A new group always starts a new command: its sort order and camera differ.
            if (!texture || !(*texture == geo.texture)) {
                close();
                if (used == commands.size()) commands.emplace_back();
                UIDrawCommand& cmd = commands[used];
                starts[used++] = count;
                if (!(cmd.texture == geo.texture)) cmd.texture = geo.texture;
                cmd.firstIndex = indexCount;
                cmd.firstVertex = vertexCount;
                cmd.overlay = group.overlay;
                cmd.camera = group.camera;
                cmd.canvas = group.canvas;
                cmd.sortingOrder = group.sortingOrder;
                cmd.version = 0;
                open = &cmd;
                texture = &geo.texture;
            }
            sources[count] = {g, geo.version, static_cast<uint32_t>(geo.vertices.size()), indices};
            geometry[count] = &geo;
            ++count;
            vertexCount += static_cast<uint32_t>(geo.vertices.size());
            indexCount += indices;
        }
        record.sourceCount = count - record.firstSource;
        record.commandCount = used - record.firstCommand;
    }
    close();
    commands.resize(used);
    // Room for the in-place updates of this shape, taken now rather than in a quiet frame.
    if (out.changedCommands.capacity() < used) out.changedCommands.reserve(used);
    starts[used] = count;
    out.nextSources.resize(count);
    out.nextGeometry.resize(count);
    out.nextSourceStart.resize(used + 1);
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

// Writes a command's vertices and indices from the geometry of its graphics
// (geometry[starts[i]] up to geometry[starts[i + 1]]).
void WriteCommand(UIDrawList& out, const UIDrawCommand& cmd, const uint32_t* starts,
                  const Graphic::Geometry* const* geometry, size_t i) {
    uint32_t vertex = cmd.firstVertex;
    uint32_t* __restrict indices = out.indices.data() + cmd.firstIndex;
    for (uint32_t s = starts[i]; s < starts[i + 1]; ++s) {
        const Graphic::Geometry& geo = *geometry[s];
        const size_t vertexCount = geo.vertices.size(), indexCount = geo.indices.size();
        std::copy(geo.vertices.begin(), geo.vertices.end(), out.vertices.begin() + vertex);
        // Raw pointers that cannot overlap, so the loop runs several indices at a time.
        const uint32_t* __restrict local = geo.indices.data();
        for (size_t k = 0; k < indexCount; ++k)
            indices[k] = vertex + local[k];
        indices += indexCount;
        vertex += static_cast<uint32_t>(vertexCount);
    }
}

bool SameGroup(const UIDrawCommand& cmd, const DrawGroup& group) {
    return cmd.overlay == group.overlay && cmd.camera == group.camera &&
           cmd.canvas == group.canvas && cmd.sortingOrder == group.sortingOrder;
}

// Updates the last list in place if it still holds in shape: the same graphics (of those
// with anything to draw) in the same order, starting commands at the same places with the
// same group settings and textures, each giving as many vertices and indices as before.
// Then only commands with new geometry change: they get a new version and are written
// again. Checks everything before writing anything; false (nothing written) if the list
// must be built afresh.
//
// A group is not read at all when its record shows it is the same kept group at the same
// place as last build and no graphic in it told a change since (`untoldSame`: nor was
// there one no graphic can tell of): its sources and commands are as they were.
bool UpdateInPlace(UIDrawList& out, bool untoldSame) {
    const size_t known = out.sources.size();
    if (out.nextGeometry.size() < known) out.nextGeometry.resize(known);
    const Graphic::Geometry** geometry = out.nextGeometry.data();
    const UIDrawList::Source* sources = out.sources.data();
    const uint32_t* starts = out.sourceStart.data();
    const size_t commandCount = out.commands.size();
    auto& changed = out.changedCommands;
    changed.clear();
    auto& records = out.groupRecords;
    if (records.size() != out.groups.size()) records.resize(out.groups.size());
    size_t s = 0, next = 0;  // the next source, and the next command to start
    for (size_t k = 0; k < out.groups.size(); ++k) {
        const DrawGroup& group = out.groups[k];
        const std::shared_ptr<uint64_t>& changes = group.canvas->graphicsChanges();
        UIDrawList::GroupRecord& record = records[k];
        if (untoldSame && record.canvas == group.canvas && record.collection == group.collection &&
            record.kept == group.kept && record.changes == *changes && record.firstSource == s &&
            record.firstCommand == next) {
            if (s + record.sourceCount > known || next + record.commandCount > commandCount)
                return false;
            // Its commands share the group's settings, which may have changed.
            if (record.commandCount && !SameGroup(out.commands[next], group)) return false;
            s += record.sourceCount;
            next += record.commandCount;
            continue;
        }
        record = {group.canvas,
                  group.collection,
                  group.kept,
                  *changes,
                  static_cast<uint32_t>(s),
                  0,
                  static_cast<uint32_t>(next),
                  0};
        const UITexture* texture = nullptr;  // the texture of the group's open command
        for (const Graphic* g : group.graphics) {
            g->DrawsWith(changes);
            const Graphic::Geometry& geo = g->worldGeometry();
            if (geo.indices.empty()) continue;
            if (s == known || sources[s].graphic != g) return false;
            const bool start = !texture || !(*texture == geo.texture);
            if (start != (next < commandCount && starts[next] == s)) return false;
            if (start) {
                const UIDrawCommand& cmd = out.commands[next++];
                if (!SameGroup(cmd, group) || !(cmd.texture == geo.texture)) return false;
                texture = &geo.texture;
            }
            if (sources[s].version != geo.version) {
                if (sources[s].vertexCount != geo.vertices.size() ||
                    sources[s].indexCount != geo.indices.size())
                    return false;
                const auto cmd = static_cast<uint32_t>(next - 1);
                if (changed.empty() || changed.back() != cmd) changed.push_back(cmd);
            }
            geometry[s++] = &geo;
        }
        record.sourceCount = static_cast<uint32_t>(s) - record.firstSource;
        record.commandCount = static_cast<uint32_t>(next) - record.firstCommand;
    }
    if (s != known || next != commandCount) return false;
    for (uint32_t i : changed) {
        UIDrawCommand& cmd = out.commands[i];
        cmd.version = NewCommandVersion();
        for (uint32_t k = starts[i]; k < starts[i + 1]; ++k)
            out.sources[k].version = geometry[k]->version;
        WriteCommand(out, cmd, starts, geometry, i);
    }
    return true;
}

}  // namespace

void BuildDrawList(UISystem& ui, UIDrawList& out) {
    ui.DrawGroups(out.groups);
    // What no graphic can tell of: sprites changed in place are found and told here; rects
    // laid out anew and canvas-group settings are counted, and read every group if any.
    Graphic::TellSpriteChanges();
    const uint64_t untold = RectTransform::rectChanges() + CanvasGroup::SettingsChanges();
    const bool untoldSame = untold == out.untold;
    out.untold = untold;
    if (UpdateInPlace(out, untoldSame)) return;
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
        WriteCommand(out, cmd, out.nextSourceStart.data(), out.nextGeometry.data(), i);
    }
    out.commands.swap(out.nextCommands);
    out.sources.swap(out.nextSources);
    out.sourceStart.swap(out.nextSourceStart);
}

}  // namespace kiln::ui
