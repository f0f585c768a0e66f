#include "kiln/ui/Graphic.h"

#include <algorithm>
#include <atomic>

#include "kiln/core/GameObject.h"
#include "kiln/ui/Canvas.h"
#include "kiln/ui/CanvasGroup.h"
#include "kiln/ui/ComponentQuery.h"
#include "kiln/ui/RectTransform.h"
#include "kiln/ui/UISystem.h"

namespace kiln::ui {

Graphic::Graphic() {
    MarkKind<Graphic>();
    // Room for what most graphics build, taken as the object is made: a graphic that shows
    // for the first time later (a panel opening, a label coming into view) builds without
    // asking the heap.
    builtFrom_.Reserve(160);
    geometry_.vertices.reserve(16);
    geometry_.indices.reserve(24);
}

RectTransform* Graphic::rectTransform() const {
    if (RectTransform* rt = rect_.get(); rt && rt == gameObject()->transform()) return rt;
    rect_ = MakeRectTransform(gameObject());
    return rect_.get();
}

Canvas* Graphic::canvas() const {
    for (const GameObject* g = gameObject(); g; g = g->parentObject())
        if (Canvas* c = detail::FirstEnabled<Canvas>(g)) return c;
    return nullptr;
}

Color Graphic::drawColor() const {
    Color c(color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a);
    c.a *= CanvasGroup::AlphaAt(gameObject());
    return c;
}

void Graphic::PopulateMesh(UIMesh& mesh) const {
    const Rect r = rectTransform()->rect();
    const Color c = drawColor();
    mesh.AddQuad({{r.xMin(), r.yMin(), 0}, {0, 0}, c}, {{r.xMin(), r.yMax(), 0}, {0, 1}, c},
                 {{r.xMax(), r.yMax(), 0}, {1, 1}, c}, {{r.xMax(), r.yMin(), 0}, {1, 0}, c});
}

const Graphic::Geometry& Graphic::worldGeometry() const {
    static std::atomic<uint64_t> lastVersion{0};
    const RectTransform* rt = rectTransform();
    const Matrix4& m = rt->localToWorldMatrix();
    builtFrom_.Begin();
    builtFrom_.Add(m);
    builtFrom_.Add(rt->rect());
    builtFrom_.Add(drawColor());
    AddMeshInputs(builtFrom_);
    if (!builtFrom_.End()) return geometry_;
    // Scratch shared by the thread's graphics, so that building allocates only as it grows.
    thread_local UIMesh local;
    local.Clear();
    PopulateMesh(local);
    // Four quads' room at least: most graphics are one quad, short texts a few.
    ResizeKept(geometry_.vertices, local.vertices.size(), 16);
    for (size_t i = 0; i < local.vertices.size(); ++i) {
        UIVertex v = local.vertices[i];
        v.position = Vector3(m * Vector4(v.position, 1.0f));
        geometry_.vertices[i] = v;
    }
    ResizeKept(geometry_.indices, local.indices.size(), 24);
    std::copy(local.indices.begin(), local.indices.end(), geometry_.indices.begin());
    geometry_.texture = mainTexture();
    geometry_.version = ++lastVersion;
    return geometry_;
}

void Graphic::Awake() {
    MakeRectTransform(gameObject());
}

void Graphic::OnEnable() {
    world().GetService<UISystem>().Register(this);
}

void Graphic::OnDisable() {
    if (auto* ui = world().FindService<UISystem>()) ui->Unregister(this);
}

}  // namespace kiln::ui
