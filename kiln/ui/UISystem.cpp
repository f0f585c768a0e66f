#include "kiln/ui/UISystem.h"

#include <algorithm>

#include "kiln/core/GameObject.h"
#include "kiln/render/Camera.h"
#include "kiln/ui/Canvas.h"
#include "kiln/ui/Graphic.h"
#include "kiln/ui/UIRenderer.h"

namespace kiln::ui {

UISystem::UISystem(World& world) : world_(world) {
    // Fresh layout for game code in the frame, and again right before drawing.
    hookInput_ = world_.AddHook(
        FramePhase::Input, [this] { UpdateLayout(); }, 50);
    hookRender_ = world_.AddHook(
        FramePhase::Render, [this] { UpdateLayout(); }, -100);
    world_.GetService<UIRenderer>();
}

UISystem::~UISystem() {
    world_.RemoveHook(hookInput_);
    world_.RemoveHook(hookRender_);
}

void UISystem::Register(Canvas* canvas) {
    for (auto& c : canvases_)
        if (c.get() == canvas) return;
    canvases_.emplace_back(canvas);
}

void UISystem::Unregister(Canvas* canvas) {
    canvases_.erase(
        std::remove_if(canvases_.begin(), canvases_.end(),
                       [&](const Handle<Canvas>& c) { return !c || c.get() == canvas; }),
        canvases_.end());
}

std::vector<Canvas*> UISystem::canvases() const {
    std::vector<Canvas*> out;
    for (auto& c : canvases_)
        if (c && c->isActiveAndEnabled()) out.push_back(c.get());
    return out;
}

void UISystem::UpdateLayout() {
    for (Canvas* c : canvases())
        if (c->isRootCanvas()) c->UpdateLayout();
}

namespace {

Canvas* EnabledCanvasOn(const GameObject* g) {
    for (Canvas* c : g->GetComponents<Canvas>())
        if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

void Collect(const GameObject* go, size_t group, bool groupRoot, std::vector<DrawGroup>& out) {
    if (!go->activeInHierarchy() || go->isDestroying()) return;
    if (!groupRoot) {
        Canvas* nested = EnabledCanvasOn(go);
        if (nested && nested->overrideSorting) {
            DrawGroup g;
            g.canvas = nested;
            g.root = out[group].root;
            g.overlay = out[group].overlay;
            g.camera = out[group].camera;
            g.distance = out[group].distance;
            g.sortingOrder = nested->sortingOrder;
            out.push_back(std::move(g));
            Collect(go, out.size() - 1, true, out);
            return;
        }
    }
    for (Graphic* graphic : go->GetComponents<Graphic>())
        if (graphic->isActiveAndEnabled()) out[group].graphics.push_back(graphic);
    const auto& children = go->transform()->children();
    for (size_t i = 0; i < children.size(); ++i)
        Collect(children[i]->gameObject(), group, false, out);
}

}  // namespace

std::vector<DrawGroup> UISystem::DrawGroups() {
    UpdateLayout();
    std::vector<DrawGroup> groups;
    for (Canvas* c : canvases()) {
        if (!c->isRootCanvas()) continue;
        DrawGroup g;
        g.canvas = c;
        g.root = c;
        g.overlay = c->renderMode == RenderMode::ScreenSpaceOverlay;
        g.sortingOrder = c->sortingOrder;
        if (!g.overlay) {
            g.camera = c->eventCamera();
            if (!g.camera) continue;  // nothing sees it
            const Transform* cam = g.camera->transform();
            g.distance = glm::dot(c->transform()->position() - cam->position(), cam->forward());
        }
        groups.push_back(std::move(g));
        Collect(c->gameObject(), groups.size() - 1, true, groups);
    }
    std::stable_sort(groups.begin(), groups.end(), [](const DrawGroup& a, const DrawGroup& b) {
        if (a.overlay != b.overlay) return !a.overlay;
        if (!a.overlay && a.camera->depth != b.camera->depth)
            return a.camera->depth < b.camera->depth;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (!a.overlay && a.root != b.root) return a.distance > b.distance;
        return false;
    });
    return groups;
}

}  // namespace kiln::ui
