#include "kiln/ui/Canvas.h"

#include <cmath>
#include <cstring>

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

Camera* Canvas::eventCameraAsRoot(Camera* mainCamera) const {
    return seenByMainCameraAsRoot() ? mainCamera : eventCameraAsRoot();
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

namespace detail {
// Everything a root screen-space canvas's drive reads: the screen, the scaler, the camera and
// the rect's own pose. Plain 4- and 8-byte values in pairs, so no padding is compared.
struct DriveInputs {
    const CanvasScaler* scaler = nullptr;
    const Camera* camera = nullptr;
    int32_t screenWidth = 0, screenHeight = 0;
    int32_t renderMode = 0, scalerEnabled = 0;
    int32_t scaleMode = 0, orthographic = 0;
    float constantScale = 0, match = 0;
    Vector2 referenceResolution{0, 0};
    Rect cameraRect;
    float planeDistance = 0, nearClip = 0, fieldOfView = 0, orthographicSize = 0;
    float aspect = 0;
    Vector3 cameraPosition{0, 0, 0};
    Quaternion cameraRotation{1, 0, 0, 0};
    Vector2 anchorMin{0, 0}, anchorMax{0, 0}, pivot{0, 0}, sizeDelta{0, 0};
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 localScale{0, 0, 0}, parentScale{0, 0, 0};
    float pad = 0;
};
}  // namespace detail

namespace {
using detail::DriveInputs;
static_assert(sizeof(DriveInputs) ==
              2 * 8 + 10 * 4 + 16 + 5 * 4 + 12 + 16 + 4 * 8 + 12 + 16 + 2 * 12 + 4);

DriveInputs ReadDriveInputs(const Canvas& canvas, const RectTransform* rt, const Camera* cam) {
    DriveInputs in;
    in.screenWidth = Screen::width();
    in.screenHeight = Screen::height();
    in.renderMode = static_cast<int32_t>(canvas.renderMode);
    in.scaler = canvas.GetComponent<CanvasScaler>();
    if (in.scaler) {
        in.scalerEnabled = in.scaler->enabled() ? 1 : 0;
        in.scaleMode = static_cast<int32_t>(in.scaler->uiScaleMode);
        in.constantScale = in.scaler->scaleFactor;
        in.referenceResolution = in.scaler->referenceResolution;
        in.match = in.scaler->matchWidthOrHeight;
    }
    in.camera = cam;
    if (cam) {
        in.cameraRect = cam->rect;
        in.planeDistance = canvas.planeDistance;
        in.nearClip = cam->nearClipPlane;
        in.fieldOfView = cam->fieldOfView;
        in.orthographicSize = cam->orthographicSize;
        in.orthographic = cam->orthographic ? 1 : 0;
        in.aspect = cam->aspect();
        in.cameraPosition = cam->transform()->position();
        in.cameraRotation = cam->transform()->rotation();
    }
    in.anchorMin = rt->anchorMin();
    in.anchorMax = rt->anchorMax();
    in.pivot = rt->pivot();
    in.sizeDelta = rt->sizeDelta();
    in.position = rt->position();
    in.rotation = rt->rotation();
    in.localScale = rt->localScale();
    in.parentScale = rt->parent() ? rt->parent()->lossyScale() : Vector3(1, 1, 1);
    return in;
}
}  // namespace

Canvas::Canvas() {
    MarkKind<Canvas>();
}
Canvas::~Canvas() = default;

namespace {
// Lays out the rects moved in the hierarchy under `root` by changes `from` + 1 up to `to`.
// False when that cannot stand for laying out the whole tree: too many moves to tell, or the
// root itself moved.
bool LayOutMoved(RectTransform* root, uint64_t from, uint64_t to) {
    if (to - from > RectTransform::kKeptMoves) return false;
    for (uint64_t n = from + 1; n <= to; ++n) {
        RectTransform* moved = RectTransform::MovedBy(n);
        if (!moved || !moved->IsChildOf(root)) continue;  // gone, or not in this tree now
        if (moved == root) return false;
        moved->ApplyLayout();
    }
    return true;
}
}  // namespace

void Canvas::UpdateLayout() {
    RectTransform* rt = rectTransform();
    // Rect setters lay out their subtree at once and direct moves need no layout, so the tree
    // needs one only when rects were made since this canvas's last layout; rects moved in the
    // hierarchy since need one of their own subtree.
    const bool made = laidOutCreated_ != RectTransform::createdCount();
    const uint64_t movedFrom = laidOutHierarchy_, movedTo = RectTransform::hierarchyChanges();
    laidOutCreated_ = RectTransform::createdCount();
    laidOutHierarchy_ = movedTo;
    // Whether the whole tree needs laying out (having laid out what moved, if not).
    auto wholeTree = [&] {
        return made || (movedFrom != movedTo && !LayOutMoved(rt, movedFrom, movedTo));
    };
    if (renderMode == RenderMode::WorldSpace || !isRootCanvas()) {
        if (wholeTree()) rt->ApplyLayout();
        return;
    }
    const Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.get() : nullptr;
    // A drive is a function of what DriveInputs holds: the same inputs as a drive that
    // changed nothing change nothing again, and need none of its maths.
    const detail::DriveInputs inputs = ReadDriveInputs(*this, rt, cam);
    if (steadyDrive_ && std::memcmp(steadyDrive_.get(), &inputs, sizeof(inputs)) == 0) {
        if (wholeTree()) rt->AdoptLocalPosition();
        return;
    }
    const float s = scaleFactor();
    bool driven = false;
    if (!cam) {
        // Screen pixels are the overlay's world space: the root rect covers the screen.
        const Vector2 screen(static_cast<float>(Screen::width()),
                             static_cast<float>(Screen::height()));
        driven =
            Drive(rt, {screen.x * 0.5f, screen.y * 0.5f, 0}, Quaternion(1, 0, 0, 0), s, screen / s);
    } else {
        // A plane facing the camera that fills its view at planeDistance.
        const Rect view = cam->pixelRect();
        const float d = planeDistance > cam->nearClipPlane ? planeDistance : cam->nearClipPlane * 2;
        const float worldHeight = cam->orthographic
                                      ? 2 * cam->orthographicSize
                                      : 2 * d * std::tan(cam->fieldOfView * 0.5f * math::kDeg2Rad);
        const float worldPerPixel = view.height > 0 ? worldHeight / view.height : 1;
        const Vector2 centre = view.center();
        driven = Drive(rt, cam->ScreenToWorldPoint({centre.x, centre.y, d}),
                       cam->transform()->rotation(), worldPerPixel * s, view.size() / s);
    }
    if (driven) {
        steadyDrive_.reset();
    } else {
        if (!steadyDrive_) steadyDrive_ = std::make_unique<detail::DriveInputs>();
        *steadyDrive_ = inputs;
    }
    // The anchored position follows the driven pose; lays the tree out.
    if (driven || wholeTree()) rt->AdoptLocalPosition();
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
