#pragma once
// The render pipeline of a world: what is drawn each frame, in what order, on which backend.
//
// Each frame (FramePhase::Render) the pipeline runs its passes in increasing order:
//
//   order 0     kScenePass: every enabled camera by depth: clear, then opaque renderers
//               (grouped by mesh + material into instanced draws), then transparent ones
//               back to front.
//   order 1000  kOverlayPass, a suggested slot for screen-space UI: register with
//                   world.GetService<RenderPipeline>().AddPass(RenderPipeline::kOverlayPass,
//                       [](RenderContext& ctx) {
//                           ctx.SetScreenSpace();          // pixels, origin bottom-left
//                           ctx.Draw(mesh, material, Matrix4(1.0f));
//                       });
//               Use materials with depthTest = false and BlendMode::Transparent for UI.
//               Meshes built per frame must call Mesh::MarkChanged() after editing.
//
// Screenshots render the current state once more into the backbuffer and read it back, so
// they can be taken at any time between frames.
//
// The backend is process-wide (there is one screen): the null backend until a platform
// (WindowPlatform) installs the GL one with SetBackend.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "kiln/core/World.h"
#include "kiln/render/MeshInstanceCache.h"
#include "kiln/render/MeshMaterialKey.h"
#include "kiln/render/RenderBackend.h"
#include "kiln/render/ViewMotion.h"

namespace kiln {

class Camera;
class Light;
class Renderer;

struct FrameStats {
    int drawCalls = 0;  // backend Draw calls
    int instances = 0;  // objects drawn (a batch of n instances counts n)
    long long triangles = 0;
    int cameras = 0;
    int culled = 0;  // renderer items outside every camera's view, not drawn
};

// One thing to draw: `mesh` with `material` at `model`. Renderers add these.
struct RenderItem {
    const Mesh* mesh;
    const Material* material;
    Matrix4 model;
    float distance;  // from the camera, for sorting transparent items
    int sortingOrder;
    int renderQueue;  // the material's, read once
    uint32_t order;   // when it was added: ties keep this order
};

// Opaque items of one mesh and material, in the order they were added: one instanced draw.
struct RenderBatch {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    std::vector<Matrix4> models;
    // Draw order: render queue, then material, then mesh.
    int renderQueue = 0;
    uint64_t materialId = 0, meshId = 0;
    uint64_t frame = 0;  // the queue's Clear count when this batch was last started
};

class RenderQueue {
  public:
    // Room for a level's transparent items (sprites, texts, particle systems), so that the
    // list does not double its way up during play.
    RenderQueue() { transparent_.reserve(kTransparentRoom); }
    void Add(const Mesh* mesh, const Material* material, const Matrix4& model,
             int sortingOrder = 0);
    // The same with the item's BoundingSphere already known (see KeptSphere).
    void Add(const Mesh* mesh, const Material* material, const Matrix4& model,
             const Vector4& sphere, int sortingOrder);
    // The same with whether the sphere is in view kept in `kept` (see Outside below).
    void Add(const Mesh* mesh, const Material* material, const Matrix4& model,
             const Vector4& sphere, KeptCoverage& kept, int sortingOrder);
    // A mesh built in world space (drawn at the identity) whose bounds are up to date.
    void AddInWorld(const Mesh* mesh, const Material* material, int sortingOrder);
    // A transparent item already known to be in view, centred at `centre`.
    void AddTransparent(const Mesh* mesh, const Material* material, const Matrix4& model,
                        const Vector3& centre, int sortingOrder);
    // False for a mesh with nothing to draw or a broken one (reported once per version).
    static bool Drawable(const Mesh& mesh);
    // The bounding sphere Add culls by: the mesh bounds' centre in the world (xyz) and the
    // radius of its box under the matrix's largest axis scale (w).
    static Vector4 BoundingSphere(const Mesh& mesh, const Matrix4& model);

    // Where a box lies against the view set by SetFrustum (Inside without one).
    using Coverage = kiln::Coverage;
    Coverage Covers(const Vector3& lo, const Vector3& hi) const;
    // The same, answered from `kept` while the camera has not moved far enough since its
    // last test of the box (at `boundsVersion`) to change the answer; tests and keeps otherwise.
    Coverage Covers(const Vector3& lo, const Vector3& hi, uint64_t boundsVersion,
                    KeptCoverages& kept) const {
        if (motion_.slot >= 0 && kept.slots[motion_.slot].Holds(motion_, boundsVersion))
            return kept.slots[motion_.slot].cover;
        return CoversAfresh(lo, hi, boundsVersion, kept);
    }
    // True when a bounding sphere lies wholly outside the view.
    bool Outside(const Vector4& sphere) const;
    // The same, answered from `kept` (one camera's at a time) like Covers below; whoever
    // changes the sphere resets `kept`.
    bool Outside(const Vector4& sphere, KeptCoverage& kept) const {
        if (motion_.slot >= 0 && kept.Holds(motion_, 0)) return kept.cover == Coverage::Outside;
        return OutsideAfresh(sphere, kept);
    }
    // The view kept answers are for (0: this view keeps none, as for a camera without a slot).
    uint64_t keptViewId() const { return hasFrustum_ && motion_.slot >= 0 ? motion_.id : 0; }
    // The camera's motion record (slot -1 when nothing is kept).
    const ViewMotion& motion() const { return motion_; }
    // This frame's batch of a mesh and material, or null when none was started.
    RenderBatch* FindBatch(const Mesh* mesh, const Material* material);
    void SetCameraPosition(const Vector3& p) {
        cameraPosition_ = p;
        cameraDistance_ = glm::length(p);
    }
    // From now on, items whose bounding sphere lies wholly outside the view are dropped.
    // With `motion` (the camera's, from a ViewTracker) boxes' coverage can be kept.
    void SetFrustum(const Matrix4& viewProjection, const ViewMotion* motion = nullptr);
    // The same from a camera's view and projection and its motion: the planes set from the
    // same two matrices for the motion's slot last time are taken again.
    void SetFrustum(const Matrix4& view, const Matrix4& projection, const ViewMotion& motion);
    void Clear();
    // Opaque items are grouped as they arrive, so a frame sorts its few batches, not its
    // items; batches keep their storage from frame to frame.
    std::vector<RenderBatch*>& opaqueBatches() { return opaqueBatches_; }
    std::vector<RenderItem>& transparent() { return transparent_; }
    int culled() const { return culled_; }

  private:
    RenderBatch& BatchFor(const Mesh* mesh, const Material* material);
    // Both sphere Adds: culled by the sphere, with its kept answer when `kept` is given.
    void AddSeen(const Mesh* mesh, const Material* material, const Matrix4& model,
                 const Vector4& sphere, KeptCoverage* kept, int sortingOrder);
    Coverage CoversAfresh(const Vector3& lo, const Vector3& hi, uint64_t boundsVersion,
                          KeptCoverages& kept) const;
    bool OutsideAfresh(const Vector4& sphere, KeptCoverage& kept) const;
    // Covers, and how far the box may drift before the answer could change (for a box
    // straddling the view's edge: before it could be wholly in or out).
    Coverage Test(const Vector3& lo, const Vector3& hi, float& margin) const;
    // Keeps an answer for a shape centred at `centre` that reaches `radius` from it.
    void Keep(KeptCoverage& kept, Coverage cover, float margin, const Vector3& centre, float radius,
              uint64_t boundsVersion) const;

    static constexpr size_t kBatchRoom = 64, kTransparentRoom = 1024;
    // Batches stay in the index from frame to frame, so that looking one up allocates
    // nothing once warm; opaqueBatches_ lists those started since the last Clear.
    std::unordered_map<MeshMaterialKey, std::unique_ptr<RenderBatch>, MeshMaterialKey::Hash>
        batchIndex_;
    std::vector<RenderBatch*> opaqueBatches_;
    uint64_t frame_ = 1;
    RenderBatch* lastBatch_ = nullptr;
    std::vector<RenderItem> transparent_;
    Vector3 cameraPosition_{0, 0, 0};
    float cameraDistance_ = 0;  // |cameraPosition_|, for Keep
    // The six planes (inside: x px + y py + z pz + pw >= 0) and |px|, |py|, |pz| (how far a
    // box reaches along each), a plane to a lane so that they are tested together. The two
    // lanes past the six hold a plane nothing lies beyond.
    static constexpr int kLanes = 8;
    enum PlaneRow { kPx, kPy, kPz, kPw, kAx, kAy, kAz, kPlaneRows };
    alignas(32) float planes_[kPlaneRows][kLanes] = {};
    // Per camera slot, the planes last worked out and the matrices they came from (compared
    // as bytes): a camera that stands still keeps its view from frame to frame.
    struct KeptPlanes {
        Matrix4 view{0.0f}, projection{0.0f};
        alignas(32) float planes[kPlaneRows][kLanes] = {};
        bool set = false;
    };
    KeptPlanes keptPlanes_[ViewTracker::kSlots];
    bool hasFrustum_ = false;
    ViewMotion motion_;  // slot -1: nothing kept
    int culled_ = 0;
};

// Given to passes: the backend plus helpers that keep the frame's statistics right.
class RenderContext {
  public:
    RenderContext(RenderBackend& backend, int width, int height, FrameStats& stats)
        : backend_(backend), width_(width), height_(height), stats_(stats) {}
    RenderBackend& backend() { return backend_; }
    int width() const { return width_; }
    int height() const { return height_; }
    FrameStats& stats() { return stats_; }

    // Full-screen viewport, identity view, orthographic projection in pixels from the
    // bottom-left (z from -1 near to 1 far in clip space; draw at z = 0).
    void SetScreenSpace();
    void SetView(const ViewState& view) { backend_.SetView(view); }
    void Draw(const Mesh& mesh, const Material& material, const Matrix4& model);
    void Draw(const DrawBatch& batch);

  private:
    RenderBackend& backend_;
    int width_, height_;
    FrameStats& stats_;
};

class RenderPipeline : public WorldService {
  public:
    static constexpr int kScenePass = 0;
    static constexpr int kOverlayPass = 1000;

    explicit RenderPipeline(World& world);
    ~RenderPipeline() override;

    // The current world's pipeline (created on first use), or null without a world.
    static RenderPipeline* Current();
    static void SetBackend(RenderBackend* backend);  // null restores the null backend
    static RenderBackend& backend();

    // Passes run by increasing order (equal orders in the order added). Returns an id.
    int AddPass(int order, std::function<void(RenderContext&)> pass);
    void RemovePass(int id);

    // Draws the frame now (the Render hook calls this once per frame).
    void Render();
    const FrameStats& lastFrame() const { return stats_; }

    // Renders the current state and returns the picture; false on a backend without pixels.
    bool Capture(Picture& out);
    // Renders the current state to a PNG file. On failure returns false and says why.
    bool Screenshot(const std::string& path, std::string* error = nullptr);

    Color ambientLight{0.25f, 0.25f, 0.3f, 1};

    // Kept in sync by Renderer, Camera and Light.
    void Register(Renderer* r);
    void Unregister(Renderer* r);
    // A renderer's object moved to another layer.
    void LayerChanged(const Renderer* r);
    void Register(Light* l);
    void Unregister(Light* l);
    // Renderers collected one by one each frame; mesh renderers are kept in instances().
    const std::vector<Renderer*>& renderers() const { return renderers_; }
    MeshInstanceCache& instances() { return instances_; }

  private:
    struct Pass {
        int id;
        int order;
        std::function<void(RenderContext&)> fn;
    };
    void DrawScene(RenderContext& ctx);
    void DrawCamera(RenderContext& ctx, Camera& camera);
    LightingState CurrentLighting() const;

    static constexpr size_t kDrawRoom = 256;
    World& world_;
    int hookId_;
    int nextPassId_ = 1;
    std::vector<std::shared_ptr<Pass>> passes_;
    std::vector<std::shared_ptr<Pass>> passScratch_;  // the list being walked by Render
    std::vector<Camera*> cameraScratch_;              // the cameras DrawScene visits
    std::vector<Renderer*> renderers_;
    // Every layer a collected renderer has been on, or more: a camera drawing none of them
    // has none to ask.
    uint32_t rendererLayers_ = 0;
    std::vector<Renderer*> collectScratch_;  // renderers_ as DrawCamera walks it
    MeshInstanceCache instances_;
    std::vector<InstanceBatch> opaqueDraws_;
    std::vector<Light*> lights_;
    RenderQueue queue_;
    ViewTracker views_;
    std::vector<Matrix4> batchModels_;
    std::vector<uint32_t> transparentOrder_;  // indices into the queue's transparent items
    std::vector<uint32_t> keptOrders_[ViewTracker::kSlots];  // the same, per camera slot
    FrameStats stats_;
    bool rendering_ = false;
};

// Saves what the current world's cameras see to a PNG. False (and a logged error) when
// nothing can be drawn (headless) or the file cannot be written.
bool Screenshot(const std::string& path);

}  // namespace kiln
