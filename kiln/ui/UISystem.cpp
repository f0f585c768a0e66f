#include "kiln/ui/UISystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "kiln/core/GameObject.h"
#include "kiln/core/Screen.h"
#include "kiln/core/StableSortInPlace.h"
#include "kiln/render/Camera.h"
#include "kiln/ui/Canvas.h"
#include "kiln/ui/ComponentQuery.h"
#include "kiln/ui/Graphic.h"
#include "kiln/ui/GraphicRaycaster.h"
#include "kiln/ui/RectTransform.h"
#include "kiln/ui/UIRenderer.h"

namespace kiln::ui {

UISystem::UISystem(World& world) : world_(world) {
    // New UI (a scene just loaded) or a new screen size is laid out before game code sees
    // it; everything else once, right before drawing.
    hookInput_ = world_.AddHook(
        FramePhase::Input, [this] { UpdateLayoutIfNew(); }, 50);
    hookRender_ = world_.AddHook(
        FramePhase::Render, [this] { UpdateLayout(); }, -100);
    // Asks for the renderer here so that it comes with the UI system. Its constructor must not ask
    // for UISystem in return, as this object is still being built; it does so later, inside its
    // pass.
    world_.GetService<UIRenderer>();
}

UISystem::~UISystem() {
    world_.RemoveHook(hookInput_);
    world_.RemoveHook(hookRender_);
}

// The counter goes up even for a canvas already listed, which costs at most one needless collect.
void UISystem::Register(Canvas* canvas) {
    ++registrations_;
    for (auto& c : canvases_)
        if (c.get() == canvas) return;
    canvases_.emplace_back(canvas);
}

// Also sweeps out handles whose canvas no longer exists.
void UISystem::Unregister(Canvas* canvas) {
    ++registrations_;
    canvases_.erase(
        std::remove_if(canvases_.begin(), canvases_.end(),
                       [&](const Handle<Canvas>& c) { return !c || c.get() == canvas; }),
        canvases_.end());
}

// Filed by game object so that Collect can look graphics up as it walks the tree. These are raw
// pointers, so a graphic must be unregistered before it is destroyed, while gameObject() still
// gives the same object.
void UISystem::Register(Graphic* graphic) {
    ++registrations_;
    auto& list = graphics_[graphic->gameObject()];
    if (std::find(list.begin(), list.end(), graphic) == list.end()) list.push_back(graphic);
}

void UISystem::Unregister(Graphic* graphic) {
    ++registrations_;
    auto it = graphics_.find(graphic->gameObject());
    if (it == graphics_.end()) return;
    std::erase(it->second, graphic);
    if (it->second.empty()) graphics_.erase(it);
}

// Leaves registrations_ alone, since raycasters have no part in the draw groups.
void UISystem::Register(GraphicRaycaster* raycaster) {
    for (auto& r : raycasters_)
        if (r.get() == raycaster) return;
    raycasters_.emplace_back(raycaster);
}

void UISystem::Unregister(GraphicRaycaster* raycaster) {
    std::erase_if(raycasters_,
                  [&](const Handle<GraphicRaycaster>& r) { return !r || r.get() == raycaster; });
}

std::vector<GraphicRaycaster*> UISystem::raycasters() const {
    std::vector<GraphicRaycaster*> out;
    raycasters(out);
    return out;
}

void UISystem::raycasters(std::vector<GraphicRaycaster*>& out) const {
    out.clear();
    for (auto& r : raycasters_)
        if (r && r->isActiveAndEnabled()) out.push_back(r.get());
}

std::vector<Canvas*> UISystem::canvases() const {
    std::vector<Canvas*> out;
    EnabledCanvases(out);
    return out;
}

void UISystem::EnabledCanvases(std::vector<Canvas*>& out) const {
    out.clear();
    for (auto& c : canvases_)
        if (c && c->isActiveAndEnabled()) out.push_back(c.get());
}

void UISystem::UpdateLayoutIfNew() {
    if (RectTransform::createdCount() != laidOutCreated_ || Screen::width() != laidOutWidth_ ||
        Screen::height() != laidOutHeight_)
        UpdateLayout();
}

// The marks are taken before the work, so a RectTransform created during layout still counts as
// new at the next check.
void UISystem::UpdateLayout() {
    laidOutCreated_ = RectTransform::createdCount();
    laidOutWidth_ = Screen::width();
    laidOutHeight_ = Screen::height();
    RefreshGroups();
    // The kept groups list every root canvas, each before its nested ones.
    for (const DrawGroup& g : collected_)
        if (g.canvas == g.root) g.root->UpdateLayout();
}

namespace {

Canvas* EnabledCanvasOn(const GameObject* g) {
    return detail::FirstEnabled<Canvas>(g, true);
}

// `canvasObjects`: objects with an enabled canvas, so most objects need no component search.
// Groups are taken from `out` in turn (its first `used` are this frame's), so their graphic
// lists keep the capacity they had last frame.
struct CollectContext {
    const std::vector<const GameObject*>* canvasObjects;
    const std::unordered_map<const GameObject*, std::vector<Graphic*>>* graphics;
    std::vector<DrawGroup>* out;
    size_t used = 0;

    // The returned reference lasts until the next call, which may grow the vector and move the
    // groups. That is why Collect is given an index and not a reference.
    DrawGroup& Next() {
        if (used == out->size()) out->emplace_back();
        DrawGroup& g = (*out)[used++];
        // Taken out before the group is reset, because assigning DrawGroup{} would throw the
        // list's memory away.
        std::vector<Graphic*> graphics = std::move(g.graphics);
        graphics.clear();
        g = DrawGroup{};
        g.graphics = std::move(graphics);
        return g;
    }
};

// Walks depth first, an object's own graphics before its children's, so children are drawn over
// their parents. `groupRoot` marks the object whose canvas opened the group, so that it does not
// open a second one.
void Collect(const GameObject* go, size_t group, bool groupRoot, CollectContext& ctx) {
    const auto& canvasObjects = *ctx.canvasObjects;
    // Returning here leaves out the whole subtree, not just this object.
    if (!go->activeInHierarchy() || go->isDestroying()) return;
    if (!groupRoot &&
        std::find(canvasObjects.begin(), canvasObjects.end(), go) != canvasObjects.end()) {
        Canvas* nested = EnabledCanvasOn(go);
        // A nested canvas without overrideSorting gets no group; its graphics join the group
        // around it.
        if (nested && nested->overrideSorting) {
            // Read the parent before Next(), which may move the groups.
            Canvas* root = (*ctx.out)[group].root;
            DrawGroup& g = ctx.Next();
            g.canvas = nested;
            g.root = root;
            Collect(go, ctx.used - 1, true, ctx);
            return;
        }
    }
    if (auto it = ctx.graphics->find(go); it != ctx.graphics->end())
        for (Graphic* graphic : it->second)
            if (graphic->isActiveAndEnabled()) (*ctx.out)[group].graphics.push_back(graphic);
    const auto& children = go->transform()->children();
    for (size_t i = 0; i < children.size(); ++i)
        Collect(children[i]->gameObject(), group, false, ctx);
}

}  // namespace

std::vector<DrawGroup> UISystem::DrawGroups() {
    std::vector<DrawGroup> groups;
    DrawGroups(groups);
    return groups;
}

namespace {
// Whether a rect transform is at or below `go`: every graphic and canvas has one, so an
// object queued for destruction without one takes nothing drawn with it.
bool HoldsRects(const GameObject* go) {
    const Transform* t = go->transform();
    if (ComponentCast<const RectTransform>(t)) return true;
    for (const Transform* child : t->children())
        if (HoldsRects(child->gameObject())) return true;
    return false;
}
}  // namespace

bool UISystem::CollectedStillHold() {
    // Only objects queued for destruction that hold UI change what is collected (their
    // trees are left out), checked every time as trees can change shape.
    pendingDestroys_.clear();
    for (const auto& h : world_.pendingDestroys())
        if (h && HoldsRects(h.get())) pendingDestroys_.push_back(h.get());
    bool hold = collectedValid_ && registrations_ == collectedRegistrations_ &&
                RectTransform::hierarchyChanges() == collectedHierarchy_ &&
                drawCanvases_ == collectedCanvases_ && pendingDestroys_ == collectedDestroys_;
    for (size_t i = 0; hold && i < drawCanvases_.size(); ++i)
        hold = drawCanvases_[i]->overrideSorting == collectedOverrides_[i];
    return hold;
}

void UISystem::CollectGroups() {
    // Unique over every UI system, so that a draw group's (collection, kept) names one list.
    static uint64_t lastCollection = 0;
    collections_ = ++lastCollection;
    collectedValid_ = true;
    collectedRegistrations_ = registrations_;
    collectedHierarchy_ = RectTransform::hierarchyChanges();
    collectedCanvases_ = drawCanvases_;
    collectedOverrides_.clear();
    for (Canvas* c : drawCanvases_)
        collectedOverrides_.push_back(c->overrideSorting);
    collectedDestroys_ = pendingDestroys_;
    canvasObjects_.clear();
    for (Canvas* c : drawCanvases_)
        canvasObjects_.push_back(c->gameObject());
    CollectContext ctx;
    ctx.canvasObjects = &canvasObjects_;
    ctx.graphics = &graphics_;
    ctx.out = &collected_;
    for (Canvas* c : drawCanvases_) {
        if (!c->isRootCanvas()) continue;
        DrawGroup& g = ctx.Next();
        g.canvas = c;
        g.root = c;
        Collect(c->gameObject(), ctx.used - 1, true, ctx);
    }
    collected_.resize(ctx.used);
    // Room for sorting these groups, taken now rather than in a quiet frame.
    rank_.reserve(collected_.size());
    unsorted_.reserve(collected_.size());
}

void UISystem::RefreshGroups() {
    // The registered canvases are the enabled ones: the list changes only as one registers
    // or leaves (a destroyed canvas is disabled first).
    if (canvasesRegistrations_ != registrations_) {
        EnabledCanvases(drawCanvases_);
        canvasesRegistrations_ = registrations_;
    }
    if (!CollectedStillHold()) CollectGroups();
}

void UISystem::DrawGroups(std::vector<DrawGroup>& out) {
    UpdateLayoutIfNew();
    RefreshGroups();
    // Where each root is seen from can change every frame (cameras move, Camera::main()
    // changes); a world-space root no camera sees is left out with its nested groups.
    order_.clear();
    const Canvas* root = nullptr;
    bool seen = false, overlay = true;
    Camera* camera = nullptr;
    float distance = 0;
    // Looked up once for all roots: the main camera, and the last camera's pose.
    Camera* mainCamera = nullptr;
    bool mainFound = false;
    const Camera* posed = nullptr;
    Vector3 camPosition(0), camForward(0);
    for (size_t i = 0; i < collected_.size(); ++i) {
        const DrawGroup& kept = collected_[i];
        if (kept.root != root) {
            root = kept.root;
            overlay = root->drawsAsOverlayAsRoot();
            camera = nullptr;
            if (!overlay) {
                if (root->seenByMainCameraAsRoot() && !mainFound) {
                    mainCamera = Camera::main();
                    mainFound = true;
                }
                camera = root->eventCameraAsRoot(mainCamera);
            }
            seen = overlay || camera;
            distance = 0;
            if (camera) {
                if (camera != posed) {
                    const Transform* cam = camera->transform();
                    camPosition = cam->position();
                    camForward = cam->forward();
                    posed = camera;
                }
                distance = glm::dot(root->transform()->position() - camPosition, camForward);
            }
        }
        if (seen) order_.push_back({i, overlay, camera, kept.canvas->sortingOrder, distance});
    }
    // The order is sorted, not the groups: each of `out`'s graphic lists stays in its slot
    // and keeps its room, whichever group lands there.
    auto keyLess = [this](const GroupPlace& a, const GroupPlace& b) {
        if (a.overlay != b.overlay) return !a.overlay;
        if (!a.overlay && a.camera->depth != b.camera->depth)
            return a.camera->depth < b.camera->depth;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (!a.overlay && collected_[a.kept].root != collected_[b.kept].root)
            return a.distance > b.distance;
        return false;
    };
    const size_t n = order_.size();
    bool finite = true;
    for (const GroupPlace& place : order_)
        finite = finite && std::isfinite(place.distance);
    if (!finite) {
        // Keys that do not order (NaN): the collection order, sorted stably as it always was.
        StableSortInPlace(order_.begin(), order_.end(), keyLess);
        sortedCollection_ = ~uint64_t(0);
    } else {
        // Ties by place in the collection give what a stable sort of the collection order
        // gives, from any starting order: the places start in last frame's order (while the
        // same groups are seen), which they mostly keep, so the sort mostly only compares
        // neighbours.
        bool ranked = sortedCollection_ == collections_ && n + unranked_ == rank_.size();
        if (ranked) {
            unsorted_.resize(n);
            for (size_t k = 0; ranked && k < n; ++k) {
                const size_t r = rank_[order_[k].kept];
                if (r >= n)
                    ranked = false;
                else
                    unsorted_[r] = order_[k];
            }
            if (ranked) order_.swap(unsorted_);
        }
        StableSortInPlace(order_.begin(), order_.end(),
                          [this](const GroupPlace& a, const GroupPlace& b) {
                              if (a.overlay != b.overlay) return !a.overlay;
                              if (!a.overlay && a.camera->depth != b.camera->depth)
                                  return a.camera->depth < b.camera->depth;
                              if (a.sortingOrder != b.sortingOrder)
                                  return a.sortingOrder < b.sortingOrder;
                              if (!a.overlay && a.distance != b.distance &&
                                  collected_[a.kept].root != collected_[b.kept].root)
                                  return a.distance > b.distance;
                              return a.kept < b.kept;
                          });
        sortedCollection_ = collections_;
        rank_.assign(collected_.size(), SIZE_MAX);
        for (size_t k = 0; k < n; ++k)
            rank_[order_[k].kept] = k;
        unranked_ = collected_.size() - n;
    }
    // Slots past the end keep their lists' room in spareLists_ for when a group shows again.
    while (out.size() > order_.size()) {
        spareLists_.push_back(std::move(out.back().graphics));
        out.pop_back();
    }
    while (out.size() < order_.size()) {
        out.emplace_back();
        if (spareLists_.empty()) {
            out.back().graphics.reserve(32);  // most groups hold fewer
            continue;
        }
        out.back().graphics = std::move(spareLists_.back());
        spareLists_.pop_back();
    }
    for (size_t k = 0; k < order_.size(); ++k) {
        const GroupPlace& place = order_[k];
        const DrawGroup& kept = collected_[place.kept];
        DrawGroup& g = out[k];
        g.canvas = kept.canvas;
        g.root = kept.root;
        g.overlay = place.overlay;
        g.camera = place.camera;
        g.distance = place.distance;
        g.sortingOrder = place.sortingOrder;
        // A slot that holds the same kept group as last time holds its graphics already.
        if (g.collection == collections_ && g.kept == place.kept) continue;
        g.collection = collections_;
        g.kept = place.kept;
        // A slot takes groups of different sizes as panels come and go: room for twice the
        // largest it has held.
        if (kept.graphics.size() > g.graphics.capacity())
            g.graphics.reserve(2 * kept.graphics.size());
        g.graphics.assign(kept.graphics.begin(), kept.graphics.end());
    }
}

}  // namespace kiln::ui
