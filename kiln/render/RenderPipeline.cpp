#include "kiln/render/RenderPipeline.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>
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

// RenderContext::Draw, here for the pipeline's own draw loops to have it inline.
inline void DrawAndCount(RenderBackend& backend, FrameStats& stats, const DrawBatch& batch) {
    if (!batch.mesh || !batch.material || batch.count == 0 || batch.mesh->triangles.empty()) return;
    backend.Draw(batch);
    ++stats.drawCalls;
    stats.instances += static_cast<int>(batch.count);
    stats.triangles += TriangleCount(*batch.mesh) * static_cast<long long>(batch.count);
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

// Four planes of the view at a time, a plane to a lane. Each lane works out its plane with the
// operations, in the order, a plane-by-plane loop would, so answers and margins are the same
// to the bit.
using Lanes = float __attribute__((vector_size(16)));
using LaneMask = int __attribute__((vector_size(16)));

Lanes Load(const float* row) {
    Lanes v;
    std::memcpy(&v, row, sizeof v);
    return v;
}
// std::max and std::min lane by lane (a NaN in `b` leaves `a`), then over the lanes.
Lanes Max(Lanes a, Lanes b) {
    return a < b ? b : a;
}
Lanes Min(Lanes a, Lanes b) {
    return b < a ? b : a;
}
float Greatest(Lanes v) {
    return std::max(std::max(v[0], v[1]), std::max(v[2], v[3]));
}
float Least(Lanes v) {
    return std::min(std::min(v[0], v[1]), std::min(v[2], v[3]));
}
bool Any(LaneMask m) {
    return (m[0] | m[1] | m[2] | m[3]) != 0;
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
    const Bounds& bounds = mesh.bounds();
    const Vector3 centre = Vector3(model * Vector4(bounds.center, 1.0f));
    // The largest axis scale: the root of the largest square is the largest of the roots.
    const Vector3 x(model[0]), y(model[1]), z(model[2]);
    const float scale = std::sqrt(std::max({glm::dot(x, x), glm::dot(y, y), glm::dot(z, z)}));
    return Vector4(centre, glm::length(bounds.extents) * scale);
}

bool RenderQueue::Outside(const Vector4& sphere) const {
    if (!hasFrustum_) return false;
    LaneMask out = {};
    for (int at = 0; at < kLanes; at += 4) {
        const Lanes d = Load(planes_[kPx] + at) * sphere.x + Load(planes_[kPy] + at) * sphere.y +
                        Load(planes_[kPz] + at) * sphere.z + Load(planes_[kPw] + at);
        out |= d < -sphere.w;
    }
    return Any(out);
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
    LaneMask out = {};
    Lanes beyond = {}, within = Lanes{} + std::numeric_limits<float>::max();
    for (int at = 0; at < kLanes; at += 4) {
        const Lanes d = Load(planes_[kPx] + at) * sphere.x + Load(planes_[kPy] + at) * sphere.y +
                        Load(planes_[kPz] + at) * sphere.z + Load(planes_[kPw] + at);
        out |= d < -sphere.w;  // as the test without `kept`
        beyond = Max(beyond, -(d + sphere.w));
        within = Min(within, d + sphere.w);
    }
    const bool outside = Any(out);
    Keep(kept, outside ? Coverage::Outside : Coverage::Inside,
         outside ? Greatest(beyond) : std::max(Least(within), 0.0f), Vector3(sphere), sphere.w, 0);
    return outside;
}

void RenderQueue::Keep(KeptCoverage& k, Coverage cover, float margin, const Vector3& centre,
                       float radius, uint64_t boundsVersion) const {
    const float reach = glm::length(centre - cameraPosition_) + radius;
    // What float rounding may move a plane test by, with room to spare: a shape this close
    // to an edge of the view is tested every frame.
    const float slack = 1e-2f + 1e-5f * (reach + cameraDistance_);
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
    // the answer can be kept. The furthest the box lies beyond a plane (> 0: even its nearest
    // corner is outside), and the least it lies within all.
    Lanes beyond = {}, within = Lanes{} + std::numeric_limits<float>::max();
    for (int at = 0; at < kLanes; at += 4) {
        const Lanes d = Load(planes_[kPx] + at) * centre.x + Load(planes_[kPy] + at) * centre.y +
                        Load(planes_[kPz] + at) * centre.z + Load(planes_[kPw] + at);
        const Lanes reach = Load(planes_[kAx] + at) * extents.x +
                            Load(planes_[kAy] + at) * extents.y +
                            Load(planes_[kAz] + at) * extents.z;
        beyond = Max(beyond, -(d + reach));
        within = Min(within, d - reach);
    }
    const float outside = Greatest(beyond), inside = Least(within);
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
    AddSeen(mesh, material, model, sphere, nullptr, sortingOrder);
}

void RenderQueue::Add(const Mesh* mesh, const Material* material, const Matrix4& model,
                      const Vector4& sphere, KeptCoverage& kept, int sortingOrder) {
    AddSeen(mesh, material, model, sphere, &kept, sortingOrder);
}

void RenderQueue::AddSeen(const Mesh* mesh, const Material* material, const Matrix4& model,
                          const Vector4& sphere, KeptCoverage* kept, int sortingOrder) {
    // Drawable's checks, without the call for the usual mesh (it reports broken ones).
    if (!mesh || !material || ((mesh->triangles.empty() || !mesh->valid()) && !Drawable(*mesh)))
        return;
    if (kept ? Outside(sphere, *kept) : Outside(sphere)) {
        ++culled_;
        return;
    }
    if (!material->isTransparent()) {
        BatchFor(mesh, material).models.push_back(model);
        return;
    }
    AddTransparent(mesh, material, model, Vector3(sphere), sortingOrder);
}

void RenderQueue::AddInWorld(const Mesh* mesh, const Material* material, int sortingOrder) {
    if (!mesh) return;
    // Its bounding sphere under the identity is the bounds' own, but where a coordinate is
    // not finite (and the matrix's zeros make NaNs): worked out in full there.
    const Bounds& b = mesh->bounds();
    bool finite = true;
    for (int k = 0; k < 3; ++k)
        finite = finite && std::isfinite(b.center[k]) && std::isfinite(b.extents[k]);
    Add(mesh, material, Matrix4(1.0f),
        finite ? Vector4(b.center, glm::length(b.extents)) : BoundingSphere(*mesh, Matrix4(1.0f)),
        sortingOrder);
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
    for (int i = 0; i < kLanes; ++i) {
        // Past the six: a plane at infinity, inside for every point (a NaN lane is passed
        // over, as a NaN plane test was).
        const Vector3 n = i < 6 ? planes[i].normal : Vector3(0), a = glm::abs(n);
        planes_[kPx][i] = n.x;
        planes_[kPy][i] = n.y;
        planes_[kPz][i] = n.z;
        planes_[kPw][i] = i < 6 ? planes[i].distance : std::numeric_limits<float>::infinity();
        planes_[kAx][i] = a.x;
        planes_[kAy][i] = a.y;
        planes_[kAz][i] = a.z;
    }
    hasFrustum_ = true;
}

void RenderQueue::SetFrustum(const Matrix4& view, const Matrix4& projection,
                             const ViewMotion& motion) {
    if (motion.slot < 0) {
        SetFrustum(projection * view, &motion);
        return;
    }
    KeptPlanes& k = keptPlanes_[motion.slot];
    if (k.set && std::memcmp(&view, &k.view, sizeof view) == 0 &&
        std::memcmp(&projection, &k.projection, sizeof projection) == 0) {
        motion_ = motion;
        std::memcpy(planes_, k.planes, sizeof planes_);
        hasFrustum_ = true;
        return;
    }
    SetFrustum(projection * view, &motion);
    k.view = view;
    k.projection = projection;
    std::memcpy(k.planes, planes_, sizeof planes_);
    k.set = true;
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
    DrawAndCount(backend_, stats_, batch);
}

// --- RenderPipeline --------------------------------------------------------------------------

RenderPipeline::RenderPipeline(World& world) : world_(world) {
    hookId_ = world.AddHook(FramePhase::Render, [this] { Render(); });
    AddPass(kScenePass, [this](RenderContext& ctx) { DrawScene(ctx); });
    // Room for a level's draws, so that the per-frame lists do not grow in play.
    opaqueDraws_.reserve(kDrawRoom);
    batchModels_.reserve(kDrawRoom);
    transparentOrder_.reserve(kDrawRoom);
    for (std::vector<uint32_t>& order : keptOrders_)
        order.reserve(kDrawRoom);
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
    LayerChanged(r);
}
void RenderPipeline::LayerChanged(const Renderer* r) {
    const int layer = r->gameObject()->layer();
    if (layer >= 0 && layer < 32) rendererLayers_ |= 1u << layer;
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
    queue_.SetFrustum(view.view, view.projection,
                      views_.Follow(&camera, view.view, view.projection, view.position));
    // Collect may enable or disable renderers (particles finishing): iterate over a copy.
    // assign would make room for exactly this many: a renderer more next frame would grow it.
    if (rendererLayers_ & camera.cullingMask) {
        if (collectScratch_.capacity() < renderers_.size())
            collectScratch_.reserve(renderers_.capacity());
        collectScratch_.assign(renderers_.begin(), renderers_.end());
        for (Renderer* r : collectScratch_) {
            if (r->gameObject()->isDestroying() || !camera.DrawsLayer(r->gameObject()->layer()))
                continue;
            r->Collect(queue_, camera);
        }
        collectScratch_.clear();
    }
    // Mesh renderers: only those that changed are looked at again.
    instances_.Refresh(world_);
    opaqueDraws_.clear();
    bool inOrder;
    const int cachedCulled = instances_.Gather(camera, queue_, opaqueDraws_, inOrder);
    stats_.culled += queue_.culled() + cachedCulled;

    // Opaque: each mesh + material is one instanced draw, in render-queue order.
    for (const RenderBatch* b : queue_.opaqueBatches())
        opaqueDraws_.push_back({b->mesh, b->material, b->models.data(), b->models.size(),
                                b->renderQueue, b->materialId, b->meshId});
    // Usually in order already: the cache hands out its groups in draw order.
    if ((!inOrder || !queue_.opaqueBatches().empty()) &&
        !std::is_sorted(opaqueDraws_.begin(), opaqueDraws_.end()))
        std::sort(opaqueDraws_.begin(), opaqueDraws_.end());
    // DrawAndCount, counted once after the loop rather than through memory after each call.
    int calls = 0, instances = 0;
    long long triangles = 0;
    for (const InstanceBatch& b : opaqueDraws_) {
        if (!b.mesh || !b.material || b.count == 0 || b.mesh->triangles.empty()) continue;
        triangles += TriangleCount(*b.mesh) * static_cast<long long>(b.count);
        ++calls;
        instances += static_cast<int>(b.count);
        be.Draw(DrawBatch{b.mesh, b.material, b.models, b.count});
    }

    // Transparent: back to front, keeping sorting orders; neighbours that match still batch.
    // The items' indices are sorted, not the items (a matrix each), by a total order (ties by
    // the order added) so an unstable sort gives the stable result without a heap buffer.
    const auto& transparent = queue_.transparent();
    const auto before = [&transparent](uint32_t x, uint32_t y) {
        const RenderItem &a = transparent[x], &b = transparent[y];
        if (a.renderQueue != b.renderQueue) return a.renderQueue < b.renderQueue;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.order < b.order;
    };
    // The camera's last order, for as many items: usually the same items, added in the same
    // order, and a camera that moved a little leaves them in order. An order is the one
    // sorting gives when it is in order (the order is total), so checking it is enough; a
    // NaN distance orders nothing, and the items are sorted as they came.
    const int slot = queue_.motion().slot;
    std::vector<uint32_t>& order = slot >= 0 ? keptOrders_[slot] : transparentOrder_;
    bool sorted = slot >= 0 && order.size() == transparent.size();
    for (size_t i = 0; sorted && i < order.size(); ++i) {
        const float distance = transparent[order[i]].distance;
        sorted = distance == distance && (i == 0 || !before(order[i], order[i - 1]));
    }
    if (!sorted) {
        order.resize(transparent.size());
        for (uint32_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), before);
    }
    for (size_t i = 0; i < order.size();) {
        const RenderItem& first = transparent[order[i]];
        size_t j = i + 1;
        while (j < order.size() && SameBatch(first, transparent[order[j]]))
            ++j;
        if (j == i + 1) {
            // DrawAndCount, counted after the loop like the opaque draws.
            if (first.mesh && first.material && !first.mesh->triangles.empty()) {
                triangles += TriangleCount(*first.mesh);
                ++calls;
                ++instances;
                be.Draw(DrawBatch{first.mesh, first.material, &first.model, 1});
            }
        } else {
            batchModels_.clear();
            for (size_t k = i; k < j; ++k)
                batchModels_.push_back(transparent[order[k]].model);
            DrawAndCount(
                be, ctx.stats(),
                DrawBatch{first.mesh, first.material, batchModels_.data(), batchModels_.size()});
        }
        i = j;
    }
    FrameStats& stats = ctx.stats();
    stats.drawCalls += calls;
    stats.instances += instances;
    stats.triangles += triangles;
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
