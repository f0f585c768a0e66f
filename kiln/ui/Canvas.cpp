/*
 * Works out how a canvas relates to the canvases above it and keeps a screen-space root fitted to
 * the screen or camera. Render mode, event camera, overlay drawing and scale are answered by the
 * root, found by climbing the parents. UpdateLayout poses and sizes a screen-space root's rect,
 * then lays out the tree if something changed; nested and world-space canvases are not posed here.
 * A canvas is registered with the UISystem from OnEnable to OnDisable.
 */
#include "kiln/ui/Canvas.h"

#include <cmath>

#include "kiln/core/GameObject.h"
#include "kiln/core/Screen.h"
#include "kiln/core/World.h"
#include "kiln/render/Camera.h"
#include "kiln/ui/CanvasScaler.h"
#include "kiln/ui/ComponentQuery.h"
#include "kiln/ui/RectTransform.h"
#include "kiln/ui/UISystem.h"

namespace kiln::ui {

namespace {
Canvas* EnabledCanvasOn(const GameObject* g) {
    return detail::FirstEnabled<Canvas>(g);
}
// Starts at the parent object, so a canvas never finds itself. Disabled canvases are passed over,
// so disabling the outer one can make an inner canvas the root.
Canvas* ParentCanvas(const Canvas* canvas) {
    for (const GameObject* g = canvas->gameObject()->parentObject(); g; g = g->parentObject())
        if (Canvas* c = EnabledCanvasOn(g)) return c;
    return nullptr;
}
}  // namespace

RectTransform* Canvas::rectTransform() const {
    return MakeRectTransform(gameObject());
}

bool Canvas::isRootCanvas() const {
    return ParentCanvas(this) == nullptr;
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* c = this;
    while (Canvas* p = ParentCanvas(c))
        c = p;
    return const_cast<Canvas*>(c);
}

RenderMode Canvas::effectiveRenderMode() const {
    return rootCanvas()->renderMode;
}

Camera* Canvas::eventCamera() const {
    return rootCanvas()->eventCameraAsRoot();
}

// Reads this canvas's own renderMode, so call it on the root only. ScreenSpaceCamera without a
// camera gives null, in line with drawsAsOverlayAsRoot, which treats that case as an overlay.
Camera* Canvas::eventCameraAsRoot() const {
    switch (renderMode) {
        case RenderMode::ScreenSpaceOverlay:
            return nullptr;
        case RenderMode::ScreenSpaceCamera:
            return worldCamera.get();
        case RenderMode::WorldSpace:
            break;
    }
    if (Camera* c = worldCamera.get()) return c;
    return Camera::main();
}

bool Canvas::drawsAsOverlay() const {
    return rootCanvas()->drawsAsOverlayAsRoot();
}

bool Canvas::drawsAsOverlayAsRoot() const {
    return renderMode == RenderMode::ScreenSpaceOverlay ||
           (renderMode == RenderMode::ScreenSpaceCamera && !worldCamera);
}

// The nearest canvas with overrideSorting decides, otherwise the root. Under a root of order 5, a
// child of order 9 returns 5, or 9 if it overrides.
int Canvas::renderOrder() const {
    if (overrideSorting) return sortingOrder;
    if (Canvas* p = ParentCanvas(this)) return p->renderOrder();
    return sortingOrder;
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode == RenderMode::WorldSpace) return 1;
    const auto* scaler = root->GetComponent<CanvasScaler>();
    if (!scaler || !scaler->enabled()) return 1;
    const float s = scaler->ComputeScaleFactor(
        {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
    // UpdateLayout divides by this factor, so zero and negative results are replaced by 1.
    return s > 0 ? s : 1;
}

namespace {
// Puts a driven root rect at a world pose and size, whatever its parent. Returns whether
// anything had to change (each change lays the tree out).
bool Drive(RectTransform* rt, const Vector3& position, const Quaternion& rotation, float scale,
           const Vector2& size) {
    bool changed = false;
    if (rt->anchorMin() != Vector2(0.5f, 0.5f) || rt->anchorMax() != Vector2(0.5f, 0.5f)) {
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        changed = true;
    }
    if (rt->pivot() != Vector2(0.5f, 0.5f)) {
        rt->SetPivot({0.5f, 0.5f});
        changed = true;
    }
    if (rt->sizeDelta() != size) {
        rt->SetSizeDelta(size);
        changed = true;
    }
    // The tolerance grows with distance: at length 999, differences up to 0.1 are ignored, so
    // rounding does not cause a layout every time.
    if (glm::length(rt->position() - position) > 1e-4f * (1 + glm::length(position))) {
        rt->SetPosition(position);
        changed = true;
    }
    // A quaternion and its negative are the same rotation, hence the absolute value. Differences
    // below roughly 0.16 degrees are ignored.
    if (std::abs(glm::dot(rt->rotation(), rotation)) < 1 - 1e-6f) {
        rt->SetRotation(rotation);
        changed = true;
    }
    // Divides out the parent's scale to reach the wanted world scale: under a parent of 2, a scale
    // of 1 needs a local 0.5. A zero axis cannot be divided out, so it takes the scale unchanged.
    const Vector3 parentScale = rt->parent() ? rt->parent()->lossyScale() : Vector3(1, 1, 1);
    const Vector3 local(parentScale.x != 0 ? scale / parentScale.x : scale,
                        parentScale.y != 0 ? scale / parentScale.y : scale,
                        parentScale.z != 0 ? scale / parentScale.z : scale);
    if (glm::length(rt->localScale() - local) > 1e-6f * (1 + glm::length(local))) {
        rt->SetLocalScale(local);
        changed = true;
    }
    return changed;
}
}  // namespace

void Canvas::UpdateLayout() {
    RectTransform* rt = rectTransform();
    // Rect setters lay out their subtree at once and direct moves need no layout, so the tree
    // needs one only when rects were made or moved in the hierarchy since this canvas's last.
    const bool treeChanged = laidOutCreated_ != RectTransform::createdCount() ||
                             laidOutHierarchy_ != RectTransform::hierarchyChanges();
    // Recorded before the early return and before any layout, so changes made during layout are
    // noticed on the next call.
    laidOutCreated_ = RectTransform::createdCount();
    laidOutHierarchy_ = RectTransform::hierarchyChanges();
    if (renderMode == RenderMode::WorldSpace || !isRootCanvas()) {
        if (treeChanged) rt->ApplyLayout();
        return;
    }
    const float s = scaleFactor();
    const Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.get() : nullptr;
    bool driven = false;
    if (!cam) {
        // Screen pixels are the overlay's world space: the root rect covers the screen.
        const Vector2 screen(static_cast<float>(Screen::width()),
                             static_cast<float>(Screen::height()));
        // The size is divided by the scale the rect will carry: 1920 pixels at factor 2 gives 960
        // units, which still cover 1920.
        driven =
            Drive(rt, {screen.x * 0.5f, screen.y * 0.5f, 0}, Quaternion(1, 0, 0, 0), s, screen / s);
    } else {
        // A plane facing the camera that fills its view at planeDistance.
        const Rect view = cam->pixelRect();
        // A plane at or before the near plane would be clipped, so it moves to twice that
        // distance: near 0.3 gives 0.6.
        const float d = planeDistance > cam->nearClipPlane ? planeDistance : cam->nearClipPlane * 2;
        // A perspective view grows with distance: 90 degrees at distance 10 is 20 units high, or
        // 0.02 per pixel over 1000 pixels. An orthographic view ignores distance.
        const float worldHeight = cam->orthographic
                                      ? 2 * cam->orthographicSize
                                      : 2 * d * std::tan(cam->fieldOfView * 0.5f * math::kDeg2Rad);
        const float worldPerPixel = view.height > 0 ? worldHeight / view.height : 1;
        const Vector2 centre = view.center();
        driven = Drive(rt, cam->ScreenToWorldPoint({centre.x, centre.y, d}),
                       cam->transform()->rotation(), worldPerPixel * s, view.size() / s);
    }
    // The anchored position follows the driven pose; lays the tree out.
    if (driven || treeChanged) rt->AdoptLocalPosition();
}

void Canvas::Awake() {
    MakeRectTransform(gameObject());
}

void Canvas::OnEnable() {
    world().GetService<UISystem>().Register(this);
}

void Canvas::OnDisable() {
    // FindService may return null, so disabling does not need the UISystem to exist still.
    if (auto* ui = world().FindService<UISystem>()) ui->Unregister(this);
}

}  // namespace kiln::ui
