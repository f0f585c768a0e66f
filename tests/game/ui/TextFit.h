#pragma once
// Checks that a panel's texts read well on a screen: every visible text fits its own rect
// (no line dropped, no word broken, the glyphs inside the rect), its rect lies on the screen,
// and no two texts drawn by the same canvas cover each other. Works on the laid-out text
// rectangles (the glyphs' extent), not on pixels.
#include <algorithm>
#include <string>
#include <vector>

#include "kiln/core/Rect.h"
#include "kiln/core/Transform.h"
#include "kiln/render/Camera.h"
#include "kiln/ui/Canvas.h"
#include "kiln/ui/RectTransform.h"
#include "kiln/ui/RectTransformUtility.h"
#include "kiln/ui/Text.h"

namespace meltrun::test {

struct PlacedText {
    std::string path;
    std::string text;
    const kiln::ui::Canvas* canvas = nullptr;  // the nearest canvas that sorts itself
    kiln::Rect box;                            // the text's rect on the screen, in pixels
    kiln::Rect ink;                            // where its glyphs are, in pixels
    bool lostText = false;                     // a line dropped or a word broken
};

inline kiln::Rect ScreenRect(const kiln::Camera* cam, const kiln::Vector3& a,
                             const kiln::Vector3& b) {
    const kiln::Vector2 p = kiln::ui::RectTransformUtility::WorldToScreenPoint(cam, a);
    const kiln::Vector2 q = kiln::ui::RectTransformUtility::WorldToScreenPoint(cam, b);
    return {std::min(p.x, q.x), std::min(p.y, q.y), std::abs(q.x - p.x), std::abs(q.y - p.y)};
}

inline const kiln::ui::Canvas* SortingCanvasOf(kiln::Transform* t) {
    for (; t; t = t->parent()) {
        auto* c = t->gameObject()->GetComponent<kiln::ui::Canvas>();
        if (c && (c->overrideSorting || !t->parent())) return c;
    }
    return nullptr;
}

inline void CollectTexts(kiln::Transform* t, std::vector<PlacedText>& out) {
    if (!t->gameObject()->activeSelf()) return;
    if (auto* text = t->gameObject()->GetComponent<kiln::ui::Text>();
        text && text->enabled() && !text->text().empty()) {
        auto* rt = dynamic_cast<kiln::ui::RectTransform*>(t);
        auto* canvas = t->gameObject()->GetComponentInParent<kiln::ui::Canvas>();
        const kiln::Camera* cam = canvas ? canvas->eventCamera() : nullptr;
        PlacedText p;
        p.path = t->Path();
        p.text = text->text();
        p.canvas = SortingCanvasOf(t);
        kiln::Vector3 c[4];
        rt->GetWorldCorners(c);
        p.box = ScreenRect(cam, c[0], c[2]);
        const kiln::ui::TextLayoutResult& layout = text->layout();
        p.lostText = layout.truncated || layout.brokeWord;
        const kiln::Rect local = rt->rect();
        kiln::Vector2 lo(1e9f, 1e9f), hi(-1e9f, -1e9f);
        for (const auto& g : layout.glyphs) {
            lo = glm::min(lo, g.min);
            hi = glm::max(hi, g.max);
        }
        if (!layout.glyphs.empty()) {
            const kiln::Vector3 a = t->TransformPoint({local.x + lo.x, local.y + lo.y, 0});
            const kiln::Vector3 b = t->TransformPoint({local.x + hi.x, local.y + hi.y, 0});
            p.ink = ScreenRect(cam, a, b);
        }
        out.push_back(p);
    }
    for (kiln::Transform* child : t->children())
        CollectTexts(child, out);
}

inline bool Overlap(const kiln::Rect& a, const kiln::Rect& b) {
    return a.width > 0 && b.width > 0 && a.xMin() < b.xMax() && b.xMin() < a.xMax() &&
           a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

inline std::string Describe(const PlacedText& p) {
    return p.path + " \"" + p.text + "\"";
}

// Everything wrong with the texts under `roots` on a `width` x `height` screen; empty when
// all is well. Texts of different canvases are only compared when `acrossCanvases`.
inline std::vector<std::string> TextProblems(const std::vector<kiln::Transform*>& roots,
                                             float width, float height,
                                             bool acrossCanvases = false) {
    std::vector<PlacedText> texts;
    for (kiln::Transform* r : roots)
        CollectTexts(r, texts);
    std::vector<std::string> problems;
    constexpr float slack = 1.0f;  // pixels, for rounding
    // A glyph's quad carries the atlas's padding around the letter (about a pixel at these
    // sizes), so the ink may pass the advance-measured rect by that much.
    constexpr float padding = 2.5f;
    for (const PlacedText& p : texts) {
        if (p.lostText) problems.push_back(Describe(p) + " does not fit: text is cut");
        if (p.ink.width > 0 &&
            (p.ink.xMin() < p.box.xMin() - padding || p.ink.xMax() > p.box.xMax() + padding ||
             p.ink.yMin() < p.box.yMin() - padding || p.ink.yMax() > p.box.yMax() + padding))
            problems.push_back(
                Describe(p) + " spills out of its rect (glyphs " + std::to_string(p.ink.xMin()) +
                ".." + std::to_string(p.ink.xMax()) + " x " + std::to_string(p.ink.yMin()) + ".." +
                std::to_string(p.ink.yMax()) + ", rect " + std::to_string(p.box.xMin()) + ".." +
                std::to_string(p.box.xMax()) + " x " + std::to_string(p.box.yMin()) + ".." +
                std::to_string(p.box.yMax()) + ")");
        if (p.box.xMin() < -slack || p.box.yMin() < -slack || p.box.xMax() > width + slack ||
            p.box.yMax() > height + slack)
            problems.push_back(Describe(p) + " is off the screen");
    }
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j) {
            if (!acrossCanvases && texts[i].canvas != texts[j].canvas) continue;
            if (Overlap(texts[i].ink, texts[j].ink))
                problems.push_back(Describe(texts[i]) + " overlaps " + Describe(texts[j]));
        }
    return problems;
}

}  // namespace meltrun::test
