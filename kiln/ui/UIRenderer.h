#pragma once
// Draws the world's canvases through the render pipeline: world-space canvases in a pass
// right after the scene (depth-tested against it, seen by their camera), screen-space
// overlays in RenderPipeline::kOverlayPass on top of everything. Each draw command of the
// batched list becomes one draw call with an unlit (images) or text (glyphs) material.
// With the null backend the same work runs and is counted, only nothing is shown. A command
// whose version did not change since the last frame is drawn from the mesh written then.
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "kiln/core/World.h"
#include "kiln/ui/UIBatcher.h"

namespace kiln {
class Material;
class Mesh;
class RenderContext;
}  // namespace kiln

namespace kiln::ui {

class UIRenderer : public WorldService {
  public:
    static constexpr int kWorldSpacePass = 10;  // after the scene pass (0)

    explicit UIRenderer(World& world);
    ~UIRenderer() override;

    // What the last frame drew, and how many draw calls it took.
    const UIDrawList& lastDrawList() const { return list_; }
    int lastDrawCalls() const { return drawCalls_; }

  private:
    void DrawWorldSpace(RenderContext& ctx);
    void DrawOverlay(RenderContext& ctx);
    void DrawCommand(RenderContext& ctx, size_t index);
    // Writes command `index`'s mesh and picks its material (a new or changed command).
    [[gnu::noinline]] void Refresh(size_t index);
    const std::shared_ptr<Material>& MaterialFor(const UITexture& texture, bool overlay);

    World& world_;
    int worldPass_ = 0;
    int overlayPass_ = 0;
    UIDrawList list_;
    int drawCalls_ = 0;
    // One mesh per command, reused frame to frame; each is written (and so uploaded) again
    // only when its command's version changes.
    struct CommandMesh {
        std::shared_ptr<Mesh> mesh;
        uint64_t version = 0;
        std::shared_ptr<Material> material;  // for the version's texture, drawn as `overlay`
        bool overlay = false;
    };
    std::vector<CommandMesh> meshes_;
    std::map<std::tuple<const void*, bool, bool>, std::shared_ptr<Material>> materials_;
};

}  // namespace kiln::ui
