/*
 * Tests a screen point against the UI system's draw groups and appends one result for each graphic
 * it lands on. A component registers with the UI system while enabled. The shorter Raycast fetches
 * the current groups and passes them to the longer one, which skips groups owned by another
 * raycaster, then runs flag checks before the plane and rect tests. Hits are left unsorted but
 * carry the ranks needed to order them.
 */
#include "kiln/ui/GraphicRaycaster.h"

#include "kiln/core/GameObject.h"
#include "kiln/core/World.h"
#include "kiln/render/Camera.h"
#include "kiln/ui/Canvas.h"
#include "kiln/ui/CanvasGroup.h"
#include "kiln/ui/ComponentQuery.h"
#include "kiln/ui/EventSystem.h"
#include "kiln/ui/Graphic.h"
#include "kiln/ui/RectTransform.h"
#include "kiln/ui/RectTransformUtility.h"
#include "kiln/ui/UISystem.h"

namespace kiln::ui {

namespace {
// The raycaster responsible for a group: the nearest enabled one at or above its canvas.
const GraphicRaycaster* OwnerOf(const DrawGroup& group) {
    // The walk starts at the canvas's own object, so a nested canvas with its own raycaster is
    // claimed by that one. A group has at most one owner, which keeps several raycasters given the
    // same groups from reporting a graphic twice.
    for (const GameObject* g = group.canvas->gameObject(); g; g = g->parentObject())
        if (auto* r = detail::FirstEnabled<GraphicRaycaster>(g, true)) return r;
    return nullptr;
}
}  // namespace

void GraphicRaycaster::OnEnable() {
    world().GetService<EventSystem>();
    world().GetService<UISystem>().Register(this);
}

void GraphicRaycaster::OnDisable() {
    if (auto* ui = world().FindService<UISystem>()) ui->Unregister(this);
}

void GraphicRaycaster::Raycast(const Vector2& screenPoint,
                               std::vector<RaycastResult>& results) const {
    if (!isActiveAndEnabled()) return;
    Raycast(screenPoint, world().GetService<UISystem>().DrawGroups(), results);
}

void GraphicRaycaster::Raycast(const Vector2& screenPoint, const std::vector<DrawGroup>& groups,
                               std::vector<RaycastResult>& results) const {
    if (!isActiveAndEnabled()) return;
    UISystem& ui = world().GetService<UISystem>();
    for (size_t gi = 0; gi < groups.size(); ++gi) {
        const DrawGroup& group = groups[gi];
        if (OwnerOf(group) != this) continue;
        // A null camera selects the overlay path: the viewport, layer, facing, distance and
        // blocker tests below are all skipped.
        Camera* camera = group.overlay ? nullptr : group.camera;
        Ray ray;
        if (camera) {
            if (!camera->pixelRect().Contains(screenPoint)) continue;
            ray = camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0});
        }
        // Queried once per group, as its graphics share the ray; empty means nothing blocks.
        std::optional<float> blocker;
        if (camera && blockingObjects && ui.blockingQuery())
            blocker = ui.blockingQuery()(ray, blockingMask);

        for (size_t i = 0; i < group.graphics.size(); ++i) {
            Graphic* g = group.graphics[i];
            if (!g->raycastTarget) continue;
            GameObject* go = g->gameObject();
            if (camera && !camera->DrawsLayer(go->layer())) continue;
            if (!CanvasGroup::BlocksRaycastsAt(go)) continue;
            const RectTransform* rt = g->rectTransform();
            Vector3 world;
            if (!RectTransformUtility::ScreenPointToWorldPointInRectangle(rt, screenPoint, camera,
                                                                          world))
                continue;
            // In local space a rotated or scaled rect is a plain axis-aligned one. Contains runs
            // first because IsRaycastLocationValid expects a point inside the rect.
            const Vector2 local(rt->InverseTransformPoint(world));
            if (!rt->rect().Contains(local) || !g->IsRaycastLocationValid(local)) continue;
            RaycastResult hit;
            if (camera) {
                const Vector3 facing = rt->rotation() * math::Forward();
                // A graphic turned 60 degrees from the camera's forward gives 0.5 and stays;
                // edge-on (0) or reversed (-1) is dropped.
                if (ignoreReversedGraphics && glm::dot(facing, camera->transform()->forward()) <= 0)
                    continue;
                hit.distance = glm::dot(world - camera->transform()->position(), ray.direction);
                if (hit.distance < 0) continue;
                // Strict, so a blocker at 5 hides a graphic at 5.1 but not one at exactly 5.
                if (blocker && *blocker < hit.distance) continue;
            }
            hit.gameObject = go;
            hit.graphic = g;
            hit.canvas = group.canvas;
            hit.module = const_cast<GraphicRaycaster*>(this);
            hit.eventCamera = camera;
            hit.worldPosition = world;
            hit.screenPosition = screenPoint;
            hit.sortingOrder = group.sortingOrder;
            // Both ranks are list positions that count skipped entries: the third graphic of the
            // second group gets depth 2 and groupRank 1.
            hit.depth = static_cast<int>(i);
            hit.groupRank = static_cast<int>(gi);
            results.push_back(hit);
        }
    }
}

}  // namespace kiln::ui
