#include "kiln/render/RenderPipeline.h"

#include <stb_image_write.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <set>

#include "kiln/core/Log.h"
#include "kiln/core/Screen.h"
#include "kiln/render/Camera.h"
#include "kiln/render/Frustum.h"
#include "kiln/render/Light.h"
#include "kiln/render/Material.h"
#include "kiln/render/Mesh.h"
#include "kiln/render/NullRenderBackend.h"
#include "kiln/render/Renderer.h"

namespace kiln {
namespace {

NullRenderBackend g_nullBackend;
RenderBackend* g_backend = &g_nullBackend;

long long TriangleCount(const Mesh& mesh) {
    return static_cast<long long>(mesh.triangles.size() / 3);
}

// Once per mesh version: a broken mesh would be reported every frame otherwise.
void ReportBadMesh(const Mesh& mesh, const std::string& problem) {
    static std::set<std::pair<uint64_t, uint64_t>> reported;
    if (reported.insert({mesh.id(), mesh.version()}).second)
        Log::Error("mesh '", mesh.name, "': ", problem, "; not drawn");
}

bool SameBatch(const RenderItem& a, const RenderItem& b) {
    return a.mesh == b.mesh && a.material == b.material;
}

}  // namespace

// --- RenderQueue -----------------------------------------------------------------------------

bool RenderQueue::Drawable(const Mesh& mesh) {
    if (mesh.triangles.empty()) return false;
    if (mesh.valid()) return true;
    ReportBadMesh(mesh, mesh.validation());
    return false;
}

Vector4 RenderQueue::BoundingSphere(const Mesh& mesh, const Matrix4& model) {
    const Vector3 centre = Vector3(model * Vector4(mesh.bounds().center, 1.0f));
    const float scale = std::max({glm::length(Vector3(model[0])), glm::length(Vector3(model[1])),
                                  glm::length(Vector3(model[2]))});
    return Vector4(centre, glm::length(mesh.bounds().extents) * scale);
}

bool RenderQueue::Outside(const Vector4& sphere) const {
    if (!hasFrustum_) return false;
    const Vector3 centre(sphere);
    for (const Vector4& p : planes_) {
        if (glm::dot(Vector3(p), centre) + p.w < -sphere.w) return true;
    }
    return false;
}

RenderQueue::Coverage RenderQueue::Covers(const Vector3& lo, const Vector3& hi) const {
    if (!hasFrustum_) return Coverage::Inside;
    float margin;
    return Test(lo, hi, margin);
}

RenderQueue::Coverage RenderQueue::CoversAfresh(const Vector3& lo, const Vector3& hi,
                                                uint64_t boundsVersion, KeptCoverages& kept) const {
    if (!hasFrustum_) return Coverage::Inside;
    float margin;
    if (motion_.slot < 0) return Test(lo, hi, margin);
    KeptCoverage& k = kept.slots[motion_.slot];
    const Coverage cover = Test(lo, hi, margin);
    const Vector3 centre = (lo + hi) * 0.5f;
    Keep(k, cover, margin, centre, glm::length(hi - centre), boundsVersion);
    return cover;
}

bool RenderQueue::OutsideAfresh(const Vector4& sphere, KeptCoverage& kept) const {
    if (!hasFrustum_) return false;
    if (motion_.slot < 0) return Outside(sphere);
    // Outside by how far it lies beyond the plane it is furthest beyond; in view (as far as a
    // sphere test goes) by how far it reaches past the plane it comes nearest to leaving by.
    const Vector3 centre(sphere);
    bool outside = false;
    float beyond = 0, within = std::numeric_limits<float>::max();
    for (const Vector4& p : planes_) {
        const float d = glm::dot(Vector3(p), centre) + p.w;  // as the test without `kept`
        outside = outside || d < -sphere.w;
        beyond = std::max(beyond, -(d + sphere.w));
        within = std::min(within, d + sphere.w);
    }
    Keep(kept, outside ? Coverage::Outside : Coverage::Inside,
         outside ? beyond : std::max(within, 0.0f), centre, sphere.w, 0);
    return outside;
}

void RenderQueue::Keep(KeptCoverage& k, Coverage cover, float margin, const Vector3& centre,
                       float radius, uint64_t boundsVersion) const {
    const float reach = glm::length(centre - cameraPosition_) + radius;
    // What float rounding may move a plane test by, with room to spare: a shape this close
    // to an edge of the view is tested every frame.
    const float slack = 1e-2f + 1e-5f * (reach + glm::length(cameraPosition_));
    k.viewId = motion_.id;
    k.boundsVersion = boundsVersion;
    k.travelled = motion_.travelled;
    k.turned = motion_.turned;
    k.margin = margin - slack;
    k.reach = reach;
    k.cover = cover;
}

// How far a camera may move (summed along its path, plus its turn times the box's reach)
// before a box straddling the edge of its view is tested again.
constexpr float kPartialKept = 2.0f;

RenderQueue::Coverage RenderQueue::Test(const Vector3& lo, const Vector3& hi, float& margin) const {
    const Vector3 centre = (lo + hi) * 0.5f, extents = (hi - lo) * 0.5f;
    // Every plane, without stopping at the first that decides: the margins say how long
    // the answer can be kept.
    float outside = 0;                                 // the furthest the box lies beyond a plane
    float inside = std::numeric_limits<float>::max();  // the least it lies within all
    for (int i = 0; i < 6; ++i) {
        const Vector4& p = planes_[i];
        const Vector3& a = absNormals_[i];
        const float d = p.x * centre.x + p.y * centre.y + p.z * centre.z + p.w;
        const float reach = a.x * extents.x + a.y * extents.y + a.z * extents.z;
        outside = std::max(outside, -(d + reach));  // > 0: even the nearest corner is outside
        inside = std::min(inside, d - reach);
    }
    if (outside > 0) {
        margin = outside;
        return Coverage::Outside;
    }
    if (inside >= 0) {
        margin = inside;
        return Coverage::Inside;
    }
    // A box straddling the edge is safe to keep as such for any time (its slots are tested
    // one by one); it is tested again after a while in case it moved wholly in or out.
    margin = kPartialKept;
    return Coverage::Partial;
}

void RenderQueue::Add(const Mesh* mesh, const Material* material, const Matrix4& model,
                      int sortingOrder) {
    if (!mesh || !material || !Drawable(*mesh)) return;
    Add(mesh, material, model, BoundingSphere(*mesh, model), sortingOrder);
}

void RenderQueue::Add(const Mesh* mesh, const Material* material, const Matrix4& model,
                      const Vector4& sphere, int sortingOrder) {
    if (!mesh || !material || !Drawable(*mesh)) return;
    if (Outside(sphere)) {
        ++culled_;
        return;
    }
    if (!material->isTransparent()) {
        BatchFor(mesh, material).models.push_back(model);
        return;
    }
    AddTransparent(mesh, material, model, Vector3(sphere), sortingOrder);
}

void RenderQueue::AddTransparent(const Mesh* mesh, const Material* material, const Matrix4& model,
                                 const Vector3& centre, int sortingOrder) {
    transparent_.push_back({mesh, material, model, glm::length(centre - cameraPosition_),
                            sortingOrder, material->renderQueue,
                            static_cast<uint32_t>(transparent_.size())});
}

RenderBatch* RenderQueue::FindBatch(const Mesh* mesh, const Material* material) {
    auto it = batchIndex_.find(MeshMaterialKey{mesh, material});
    return it != batchIndex_.end() && it->second->frame == frame_ ? it->second.get() : nullptr;
}

RenderBatch& RenderQueue::BatchFor(const Mesh* mesh, const Material* material) {
    // Renderers of one kind tend to come one after another: try the last batch first.
    if (lastBatch_ && lastBatch_->mesh == mesh && lastBatch_->material == material)
        return *lastBatch_;
    std::unique_ptr<RenderBatch>& slot = batchIndex_[MeshMaterialKey{mesh, material}];
    if (!slot) {
        // Room for a typical batch: one filling up over the frames does not grow step by step.
        slot = std::make_unique<RenderBatch>();
        slot->models.reserve(kBatchRoom);
    }
    RenderBatch* b = slot.get();
    if (b->frame != frame_) {
        // First use since the last Clear: the key's mesh or material may be a new object at
        // a freed one's address, so everything but the kept storage is set afresh.
        b->frame = frame_;
        b->mesh = mesh;
        b->material = material;
        b->renderQueue = material->renderQueue;
        b->materialId = material->id();
        b->meshId = mesh->id();
        b->models.clear();
        opaqueBatches_.push_back(b);
    }
    lastBatch_ = b;
    return *b;
}

void RenderQueue::Clear() {
    // Meshes and materials come and go with scenes: a queue that has kept many batches
    // starts its index afresh rather than grow without end.
    constexpr size_t kMaxKeptBatches = 4096;
    ++frame_;
    opaqueBatches_.clear();
    if (batchIndex_.size() > kMaxKeptBatches) batchIndex_.clear();
    lastBatch_ = nullptr;
    transparent_.clear();
    culled_ = 0;
}

void RenderQueue::SetFrustum(const Matrix4& vp, const ViewMotion* motion) {
    motion_ = motion ? *motion : ViewMotion{};
    const FrustumPlanes planes = CalculateFrustumPlanes(vp);
    for (int i = 0; i < 6; ++i) {
        planes_[i] = Vector4(planes[i].normal, planes[i].distance);
        absNormals_[i] = glm::abs(planes[i].normal);
    }
    hasFrustum_ = true;
}

// --- RenderContext ---------------------------------------------------------------------------

void RenderContext::SetScreenSpace() {
    backend_.SetViewport(Rect(0, 0, static_cast<float>(width_), static_cast<float>(height_)));
    ViewState v;
    v.projection = glm::orthoLH_NO(0.0f, static_cast<float>(width_), 0.0f,
                                   static_cast<float>(height_), -1.0f, 1.0f);
    backend_.SetView(v);
}

void RenderContext::Draw(const Mesh& mesh, const Material& material, const Matrix4& model) {
    Draw(DrawBatch{&mesh, &material, &model, 1});
}

void RenderContext::Draw(const DrawBatch& batch) {
    if (!batch.mesh || !batch.material || batch.count == 0 || batch.mesh->triangles.empty()) return;
    backend_.Draw(batch);
    ++stats_.drawCalls;
    stats_.instances += static_cast<int>(batch.count);
    stats_.triangles += TriangleCount(*batch.mesh) * static_cast<long long>(batch.count);
}

// --- RenderPipeline --------------------------------------------------------------------------

RenderPipeline::RenderPipeline(World& world) : world_(world) {
    hookId_ = world.AddHook(FramePhase::Render, [this] { Render(); });
    AddPass(kScenePass, [this](RenderContext& ctx) { DrawScene(ctx); });
    // Room for a level's draws, so that the per-frame lists do not grow in play.
    opaqueDraws_.reserve(kDrawRoom);
    batchModels_.reserve(kDrawRoom);
    transparentOrder_.reserve(kDrawRoom);
    collectScratch_.reserve(kDrawRoom);
    renderers_.reserve(kDrawRoom);
}

RenderPipeline::~RenderPipeline() {
    world_.RemoveHook(hookId_);
}

RenderPipeline* RenderPipeline::Current() {
    World* w = World::Current();
    return w ? &w->GetService<RenderPipeline>() : nullptr;
}

void RenderPipeline::SetBackend(RenderBackend* backend) {
    g_backend = backend ? backend : &g_nullBackend;
}
RenderBackend& RenderPipeline::backend() {
    return *g_backend;
}

int RenderPipeline::AddPass(int order, std::function<void(RenderContext&)> pass) {
    const int id = nextPassId_++;
    auto at = std::upper_bound(passes_.begin(), passes_.end(), order,
                               [](int o, const std::shared_ptr<Pass>& p) { return o < p->order; });
    passes_.insert(at, std::make_shared<Pass>(Pass{id, order, std::move(pass)}));
    return id;
}

void RenderPipeline::RemovePass(int id) {
    passes_.erase(std::remove_if(passes_.begin(), passes_.end(),
                                 [id](const std::shared_ptr<Pass>& p) { return p->id == id; }),
                  passes_.end());
}

void RenderPipeline::Register(Renderer* r) {
    renderers_.push_back(r);
}
void RenderPipeline::Unregister(Renderer* r) {
    auto it = std::find(renderers_.begin(), renderers_.end(), r);
    if (it == renderers_.end()) return;
    *it = renderers_.back();
    renderers_.pop_back();
}
void RenderPipeline::Register(Light* l) {
    lights_.push_back(l);
}
void RenderPipeline::Unregister(Light* l) {
    lights_.erase(std::remove(lights_.begin(), lights_.end(), l), lights_.end());
}

LightingState RenderPipeline::CurrentLighting() const {
    LightingState s;
    s.ambient = ambientLight;
    for (const Light* l : lights_) {
        if (l->gameObject()->isDestroying()) continue;
        s.direction = l->transform()->forward();
        s.color = Color(l->color.r * l->intensity, l->color.g * l->intensity,
                        l->color.b * l->intensity, 1);
        break;
    }
    return s;
}

void RenderPipeline::Render() {
    if (rendering_) {
        // A pass asking for a screenshot (or another render) would recurse forever.
        Log::Error("RenderPipeline: a render was asked for while drawing; ignored");
        return;
    }
    rendering_ = true;
    RenderBackend& be = backend();
    stats_ = FrameStats{};
    const int w = Screen::width(), h = Screen::height();
    be.BeginFrame(w, h);
    RenderContext ctx(be, w, h, stats_);
    // Walk a copy of the list (a pass may add or remove passes); the shared handles keep a
    // removed pass alive until it has run, and the kept copy's storage is reused.
    if (passScratch_.capacity() < passes_.size()) passScratch_.reserve(passes_.capacity());
    passScratch_.assign(passes_.begin(), passes_.end());
    for (const std::shared_ptr<Pass>& p : passScratch_)
        p->fn(ctx);
    passScratch_.clear();
    be.EndFrame();
    rendering_ = false;
}

void RenderPipeline::DrawScene(RenderContext& ctx) {
    RenderBackend& be = ctx.backend();
    std::vector<Camera*>& cameras = cameraScratch_;
    Camera::AllCameras(cameras);
    if (cameras.empty()) {
        // Nothing looks at the world: show black rather than last frame's leftovers.
        be.SetViewport(
            Rect(0, 0, static_cast<float>(ctx.width()), static_cast<float>(ctx.height())));
        const Color black = Color::Black();
        be.Clear(&black, true);
        return;
    }
    be.SetLighting(CurrentLighting());
    for (Camera* cam : cameras) {
        if (&cam->world() != &world_) continue;
        DrawCamera(ctx, *cam);
    }
    views_.EndFrame();
}

void RenderPipeline::DrawCamera(RenderContext& ctx, Camera& camera) {
    RenderBackend& be = ctx.backend();
    ++stats_.cameras;
    be.SetViewport(camera.pixelRect());
    switch (camera.clearFlags) {
        case CameraClearFlags::SolidColor:
            be.Clear(&camera.backgroundColor, true);
            break;
        case CameraClearFlags::Depth:
            be.Clear(nullptr, true);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
    ViewState view;
    view.view = camera.worldToCameraMatrix();
    view.projection = camera.projectionMatrix();
    view.position = camera.transform()->position();
    be.SetView(view);

    queue_.Clear();
    queue_.SetCameraPosition(view.position);
    queue_.SetFrustum(view.projection * view.view,
                      &views_.Follow(&camera, view.view, view.projection, view.position));
    // Collect may enable or disable renderers (particles finishing): iterate over a copy.
    // assign would make room for exactly this many: a renderer more next frame would grow it.
    if (collectScratch_.capacity() < renderers_.size())
        collectScratch_.reserve(renderers_.capacity());
    collectScratch_.assign(renderers_.begin(), renderers_.end());
    for (Renderer* r : collectScratch_) {
        if (r->gameObject()->isDestroying() || !camera.DrawsLayer(r->gameObject()->layer()))
            continue;
        r->Collect(queue_, camera);
    }
    collectScratch_.clear();
    // Mesh renderers: only those that changed are looked at again.
    instances_.Refresh(world_);
    opaqueDraws_.clear();
    const int cachedCulled = instances_.Gather(camera, queue_, opaqueDraws_);
    stats_.culled += queue_.culled() + cachedCulled;

    // Opaque: each mesh + material is one instanced draw, in render-queue order.
    for (const RenderBatch* b : queue_.opaqueBatches())
        opaqueDraws_.push_back({b->mesh, b->material, b->models.data(), b->models.size(),
                                b->renderQueue, b->materialId, b->meshId});
    // Usually in order already: the cache hands out its groups in draw order.
    if (!std::is_sorted(opaqueDraws_.begin(), opaqueDraws_.end()))
        std::sort(opaqueDraws_.begin(), opaqueDraws_.end());
    for (const InstanceBatch& b : opaqueDraws_)
        ctx.Draw(DrawBatch{b.mesh, b.material, b.models, b.count});
    // Transparent: back to front, keeping sorting orders; neighbours that match still batch.
    // The items' indices are sorted, not the items (a matrix each), by a total order (ties by
    // the order added) so an unstable sort gives the stable result without a heap buffer.
    const auto& transparent = queue_.transparent();
    std::vector<uint32_t>& order = transparentOrder_;
    order.resize(transparent.size());
    for (uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&transparent](uint32_t x, uint32_t y) {
        const RenderItem &a = transparent[x], &b = transparent[y];
        if (a.renderQueue != b.renderQueue) return a.renderQueue < b.renderQueue;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.order < b.order;
    });
    for (size_t i = 0; i < order.size();) {
        const RenderItem& first = transparent[order[i]];
        size_t j = i + 1;
        while (j < order.size() && SameBatch(first, transparent[order[j]]))
            ++j;
        if (j == i + 1) {
            ctx.Draw(DrawBatch{first.mesh, first.material, &first.model, 1});
        } else {
            batchModels_.clear();
            for (size_t k = i; k < j; ++k)
                batchModels_.push_back(transparent[order[k]].model);
            ctx.Draw(
                DrawBatch{first.mesh, first.material, batchModels_.data(), batchModels_.size()});
        }
        i = j;
    }
}

bool RenderPipeline::Capture(Picture& out) {
    if (!backend().drawsPixels() || rendering_) return false;
    Render();
    return backend().ReadPixels(out);
}

bool RenderPipeline::Screenshot(const std::string& path, std::string* error) {
    if (rendering_) {
        if (error)
            *error = "cannot take a screenshot from inside a render pass; take it after the frame";
        return false;
    }
    Picture img;
    if (!Capture(img)) {
        if (error)
            *error = "cannot take a screenshot: the " + std::string(backend().name()) +
                     " backend draws nothing";
        return false;
    }
    if (!stbi_write_png(path.c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4)) {
        if (error) *error = "cannot write PNG " + path;
        return false;
    }
    return true;
}

bool Screenshot(const std::string& path) {
    RenderPipeline* p = RenderPipeline::Current();
    std::string error = "cannot take a screenshot: no world";
    if (p && p->Screenshot(path, &error)) {
        Log::Info("screenshot saved to " + path);
        return true;
    }
    Log::Error(error);
    return false;
}

}  // namespace kiln
