#pragma once
// The mesh renderers' instances, kept from frame to frame.
//
// Renderers are grouped by mesh and material; each holds one slot of its group with its world
// matrix, bounding sphere and layer, written again only after something about it changed (its
// transform or an ancestor's moved, its mesh, material or layer changed, it was enabled).
// Each camera then tests a group's bounds once: a group wholly in view is handed to the
// backend as it is stored, one wholly outside is skipped, and only groups that straddle the
// view's edge are tested renderer by renderer. What a camera took from a group is kept with
// it, and taken again next frame while the group, the answers and the material's blend stand.
// So a frame costs what changed, not what exists.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "kiln/core/Math.h"
#include "kiln/render/MeshMaterialKey.h"
#include "kiln/render/ViewMotion.h"

namespace kiln {

class Camera;
class Material;
class Mesh;
class MeshRenderer;
class RenderQueue;
class World;

// One opaque instanced draw and the keys it is ordered by: render queue, material, mesh.
struct InstanceBatch {
    const Mesh* mesh;
    const Material* material;
    const Matrix4* models;
    size_t count;
    int renderQueue;
    uint64_t materialId, meshId;
    bool operator<(const InstanceBatch& o) const {
        if (renderQueue != o.renderQueue) return renderQueue < o.renderQueue;
        if (materialId != o.materialId) return materialId < o.materialId;
        return meshId < o.meshId;
    }
};

class MeshInstanceCache {
  public:
    MeshInstanceCache();
    ~MeshInstanceCache();

    // An enabled renderer joins (its slot is written before the next draw) and leaves.
    void Add(MeshRenderer* renderer);
    void Remove(MeshRenderer* renderer);
    // Its slot is written again before the next draw (inline, in MeshRenderer.h).
    void MarkChanged(MeshRenderer* renderer);

    // Writes the slots of the renderers that changed, and drops those whose object is being
    // destroyed this frame.
    void Refresh(World& world);
    // What `camera` sees, with the frustum already set on `queue`: opaque groups are added to
    // `out` (or to the queue's own batch of the same mesh and material), transparent ones go
    // into the queue item by item. What is added to `out` is in draw order, unless `inOrder`
    // says otherwise (a material's render queue changed since the last call). Returns how
    // many were outside the view.
    int Gather(const Camera& camera, RenderQueue& queue, std::vector<InstanceBatch>& out,
               bool& inOrder);

    size_t groupCount() const { return groups_.size(); }

  private:
    struct Group;
    void Write(MeshRenderer* renderer);
    void Detach(MeshRenderer* renderer);
    Group& GroupFor(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material);
    // Draw order (InstanceBatch's).
    static bool DrawsBefore(const Group* a, const Group* b);

    using Groups =
        std::unordered_map<MeshMaterialKey, std::unique_ptr<Group>, MeshMaterialKey::Hash>;
    Groups groups_;
    static constexpr size_t kMaxSpare = 64;
    std::vector<Groups::node_type> spare_;  // emptied groups, for the next new one
    std::vector<MeshRenderer*> changed_;
    // The groups in draw order, so that what Gather hands out is usually in order already.
    std::vector<Group*> order_;
    // Every group's layers, or more: a camera drawing none of them has nothing to gather.
    uint32_t layers_ = 0;
    // The view and culling mask each view slot's camera gathered for last; a new one is a
    // new key, which no group's kept Drawn has.
    struct ViewKey {
        uint64_t viewId = 0;
        uint32_t cullingMask = 0;
        uint64_t key = 0;
    };
    ViewKey views_[ViewTracker::kSlots];
    uint64_t nextKey_ = 0;
};

}  // namespace kiln
