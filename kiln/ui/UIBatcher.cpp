#include "kiln/ui/UIBatcher.h"

#include "kiln/ui/RectTransform.h"
#include "kiln/ui/UISystem.h"

namespace kiln::ui {

void BuildDrawList(UISystem& ui, UIDrawList& out) {
    out.Clear();
    UIMesh& mesh = out.mesh;
    ui.DrawGroups(out.groups);
    for (const DrawGroup& group : out.groups) {
        bool groupStarted = false;
        for (const Graphic* g : group.graphics) {
            mesh.Clear();
            g->PopulateMesh(mesh);
            if (mesh.indices.empty()) continue;
            const Matrix4& m = g->rectTransform()->localToWorldMatrix();
            const auto base = static_cast<uint32_t>(out.vertices.size());
            for (UIVertex v : mesh.vertices) {
                v.position = Vector3(m * Vector4(v.position, 1.0f));
                out.vertices.push_back(v);
            }
            const UITexture tex = g->mainTexture();
            // A new group always starts a new command: its sort order and camera differ.
            if (!groupStarted || !(out.commands.back().texture == tex)) {
                UIDrawCommand cmd;
                cmd.texture = tex;
                cmd.firstIndex = static_cast<uint32_t>(out.indices.size());
                cmd.firstVertex = base;
                cmd.overlay = group.overlay;
                cmd.camera = group.camera;
                cmd.canvas = group.canvas;
                cmd.sortingOrder = group.sortingOrder;
                out.commands.push_back(cmd);
                groupStarted = true;
            }
            for (uint32_t i : mesh.indices)
                out.indices.push_back(base + i);
            out.commands.back().indexCount += static_cast<uint32_t>(mesh.indices.size());
            out.commands.back().vertexCount += static_cast<uint32_t>(mesh.vertices.size());
        }
    }
}

}  // namespace kiln::ui
