#include "kiln/ui/Canvas.h"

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
    const Canvas* root = rootCanvas();
    if (root->renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
    if (Camera* c = root->worldCamera.get()) return c;
    return Camera::main();
}

int Canvas::renderOrder() const {
    if (overrideSorting) return sortingOrder;
    if (Canvas* p = ParentCanvas(this)) return p->renderOrder();
    return sortingOrder;
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode != RenderMode::ScreenSpaceOverlay) return 1;
    const auto* scaler = root->GetComponent<CanvasScaler>();
    if (!scaler || !scaler->enabled()) return 1;
    const float s = scaler->ComputeScaleFactor(
        {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
    return s > 0 ? s : 1;
}

void Canvas::UpdateLayout() {
    RectTransform* rt = rectTransform();
    if (isRootCanvas() && renderMode == RenderMode::ScreenSpaceOverlay) {
        // Screen pixels are the overlay's world space: the root rect covers the screen.
        const float s = scaleFactor();
        const Vector2 screen(static_cast<float>(Screen::width()),
                             static_cast<float>(Screen::height()));
        if (rt->localScale() != Vector3(s, s, s)) rt->SetLocalScale({s, s, s});
        if (rt->localRotation() != Quaternion(1, 0, 0, 0))
            rt->SetLocalRotation(Quaternion(1, 0, 0, 0));
        if (rt->anchorMin() != Vector2(0, 0) || rt->anchorMax() != Vector2(0, 0))
            rt->SetAnchors({0, 0}, {0, 0});
        if (rt->pivot() != Vector2(0.5f, 0.5f)) rt->SetPivot({0.5f, 0.5f});
        if (rt->sizeDelta() != screen / s) rt->SetSizeDelta(screen / s);
        if (rt->anchoredPosition() != screen * 0.5f || rt->localPosition().z != 0) {
            rt->SetLocalPosition({screen.x * 0.5f, screen.y * 0.5f, 0});
            rt->SetAnchoredPosition(screen * 0.5f);
        }
    }
    rt->ApplyLayout();
}

void Canvas::Awake() {
    MakeRectTransform(gameObject());
}

void Canvas::OnEnable() {
    world().GetService<UISystem>().Register(this);
}

void Canvas::OnDisable() {
    if (auto* ui = world().FindService<UISystem>()) ui->Unregister(this);
}

}  // namespace kiln::ui
