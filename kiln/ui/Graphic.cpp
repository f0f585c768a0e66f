#include "kiln/ui/Graphic.h"

#include "kiln/core/GameObject.h"
#include "kiln/ui/Canvas.h"
#include "kiln/ui/CanvasGroup.h"
#include "kiln/ui/RectTransform.h"

namespace kiln::ui {

RectTransform* Graphic::rectTransform() const {
    return MakeRectTransform(gameObject());
}

Canvas* Graphic::canvas() const {
    for (const GameObject* g = gameObject(); g; g = g->parentObject())
        for (Canvas* c : g->GetComponents<Canvas>())
            if (c->enabled()) return c;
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

void Graphic::Awake() {
    MakeRectTransform(gameObject());
}

}  // namespace kiln::ui
