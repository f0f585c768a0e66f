/*
 * Draws the batched UI list in two pipeline passes that share list_: the world-space pass builds
 * it and draws the commands seen by a camera, then the overlay pass draws the rest from the same
 * list, so it must run second. DrawCommand keeps one mesh per command index and has Refresh
 * rewrite it only when the command changed. Materials are shared between commands through
 * MaterialFor.
 */
#include "kiln/ui/UIRenderer.h"

#include "kiln/render/Camera.h"
#include "kiln/render/Material.h"
#include "kiln/render/Mesh.h"
#include "kiln/render/RenderPipeline.h"
#include "kiln/ui/Font.h"
#include "kiln/ui/UISystem.h"

namespace kiln::ui {

UIRenderer::UIRenderer(World& world) : world_(world) {
    auto& pipeline = world_.GetService<RenderPipeline>();
    worldPass_ = pipeline.AddPass(kWorldSpacePass, [this](RenderContext& ctx) {
        // The batch is built once per frame, in the first UI pass.
        BuildDrawList(world_.GetService<UISystem>(), list_);
        // Reset here only, as the overlay pass adds to the same count: 3 world commands and 2
        // overlay ones give 5.
        drawCalls_ = 0;
        DrawWorldSpace(ctx);
    });
    overlayPass_ = pipeline.AddPass(RenderPipeline::kOverlayPass,
                                    [this](RenderContext& ctx) { DrawOverlay(ctx); });
}

UIRenderer::~UIRenderer() {
    // The passes capture `this`, so they must not outlive the renderer. With no pipeline left
    // there is nothing to remove.
    if (auto* pipeline = world_.FindService<RenderPipeline>()) {
        pipeline->RemovePass(worldPass_);
        pipeline->RemovePass(overlayPass_);
    }
}

const std::shared_ptr<Material>& UIRenderer::MaterialFor(const UITexture& texture, bool overlay) {
    const bool text = static_cast<bool>(texture.fontAtlas);
    // With neither atlas nor image the key is null, and such commands share a white material.
    const void* key = text ? static_cast<const void*>(texture.fontAtlas.get())
                           : static_cast<const void*>(texture.image.get());
    auto& slot = materials_[{key, text, overlay}];
    if (!slot) {
        // Old textures would otherwise be kept alive by their materials forever.
        if (materials_.size() > 256) {
            // The new empty slot is counted already, so the 257th entry empties the map. That
            // destroys `slot`, hence the fresh call, which finds a map of one. Materials still in
            // use live on through the pointers in meshes_.
            materials_.clear();
            return MaterialFor(texture, overlay);
        }
        slot = std::make_shared<Material>(text ? "Text" : "Unlit");
        slot->name = text ? "UI text" : "UI image";
        slot->blend = BlendMode::Transparent;
        slot->cull = CullMode::Off;
        slot->depthTest = !overlay;
        // Commands are blended in list order; written depth would let see-through parts hide what
        // is drawn behind them later.
        slot->depthWrite = false;
        if (text)
            slot->SetMainTexture(texture.fontAtlas->atlasTexture());
        else
            slot->SetMainTexture(texture.image ? texture.image : Texture::White());
    }
    return slot;
}

void UIRenderer::DrawCommand(RenderContext& ctx, size_t index) {
    const UIDrawCommand& cmd = list_.commands[index];
    if (meshes_.size() <= index || meshes_[index].version != cmd.version ||
        meshes_[index].overlay != cmd.overlay || !meshes_[index].material)
        Refresh(index);
    static const Matrix4 kIdentity(1.0f);
    // Taken after Refresh, which may grow meshes_ and move its slots.
    const CommandMesh& slot = meshes_[index];
    ctx.Draw(*slot.mesh, *slot.material, kIdentity);
    ++drawCalls_;
}

void UIRenderer::Refresh(size_t index) {
    const UIDrawCommand& cmd = list_.commands[index];
    // Adds a single slot, so new indices must arrive without gaps. World-space groups are sorted
    // ahead of overlays, which keeps the two passes in index order.
    if (meshes_.size() <= index) meshes_.push_back({std::make_shared<Mesh>(), 0, nullptr, false});
    CommandMesh& slot = meshes_[index];
    Mesh& mesh = *slot.mesh;
    if (slot.version != cmd.version || slot.overlay != cmd.overlay || !slot.material)
        slot.material = MaterialFor(cmd.texture, cmd.overlay);
    slot.overlay = cmd.overlay;
    if (slot.version != cmd.version) {
        slot.version = cmd.version;
        mesh.name = "UI batch";
        // A slot draws whichever command lands at its index, so its lists grow with headroom.
        ResizeKept(mesh.vertices, cmd.vertexCount, 16);
        ResizeKept(mesh.uv, cmd.vertexCount, 16);
        ResizeKept(mesh.colors, cmd.vertexCount, 16);
        // Raw pointers that cannot overlap, so the loops need not reload them.
        const UIVertex* __restrict from = list_.vertices.data() + cmd.firstVertex;
        Vector3* __restrict positions = mesh.vertices.data();
        Vector2* __restrict uvs = mesh.uv.data();
        Color* __restrict colors = mesh.colors.data();
        for (uint32_t i = 0; i < cmd.vertexCount; ++i) {
            positions[i] = from[i].position;
            uvs[i] = from[i].uv;
            colors[i] = from[i].color;
        }
        mesh.normals.clear();
        ResizeKept(mesh.triangles, cmd.indexCount, 24);
        const uint32_t* __restrict indices = list_.indices.data() + cmd.firstIndex;
        uint32_t* __restrict triangles = mesh.triangles.data();
        const uint32_t first = cmd.firstVertex;
        // List indices count from the start of the whole list, the mesh's from its own first
        // vertex: with firstVertex 8, index 10 becomes 2.
        for (uint32_t i = 0; i < cmd.indexCount; ++i)
            triangles[i] = indices[i] - first;
        mesh.MarkChanged();
    }
}

void UIRenderer::DrawWorldSpace(RenderContext& ctx) {
    const Camera* current = nullptr;
    for (size_t i = 0; i < list_.commands.size(); ++i) {
        const UIDrawCommand& cmd = list_.commands[i];
        if (cmd.overlay || !cmd.camera) continue;
        // The view is set again only when the camera differs from the previous command's.
        if (cmd.camera != current) {
            current = cmd.camera;
            ctx.backend().SetViewport(current->pixelRect());
            ViewState view;
            view.view = current->worldToCameraMatrix();
            view.projection = current->projectionMatrix();
            view.position = current->transform()->position();
            ctx.SetView(view);
        }
        DrawCommand(ctx, i);
    }
}

void UIRenderer::DrawOverlay(RenderContext& ctx) {
    bool viewSet = false;
    for (size_t i = 0; i < list_.commands.size(); ++i) {
        if (!list_.commands[i].overlay) continue;
        // Screen space is set at the first overlay command, so a frame without overlays leaves the
        // view alone.
        if (!viewSet) {
            ctx.SetScreenSpace();
            viewSet = true;
        }
        DrawCommand(ctx, i);
    }
}

}  // namespace kiln::ui
