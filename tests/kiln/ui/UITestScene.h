/*
 * Each builder makes a game object with CreateUIObject, gives it a rect and adds the component
 * under test, so a test gets a working element from one call. MakeButton builds on MakeImage,
 * which builds on Place. No world is passed in, and the tests create their World before calling
 * these.
 */
#pragma once
// Small helpers for building UI trees in a headless world.
#include "kiln/core/Screen.h"
#include "kiln/core/World.h"
#include "kiln/ui/Button.h"
#include "kiln/ui/Canvas.h"
#include "kiln/ui/EventSystem.h"
#include "kiln/ui/GraphicRaycaster.h"
#include "kiln/ui/Image.h"
#include "kiln/ui/RectTransform.h"

namespace uitest {

using namespace kiln;
using namespace kiln::ui;

// The raycaster is added here so that the canvas's graphics can be found by pointer hits without
// further setup.
inline Canvas* MakeCanvas(const std::string& name, int sortingOrder,
                          RenderMode mode = RenderMode::ScreenSpaceOverlay) {
    GameObject* go = CreateUIObject(name);
    auto* canvas = go->AddComponent<Canvas>();
    canvas->renderMode = mode;
    canvas->sortingOrder = sortingOrder;
    go->AddComponent<GraphicRaycaster>();
    return canvas;
}

// A rect at (x, y) of size (w, h) in its parent's rect, measured from the parent's
// bottom-left corner.
inline RectTransform* Place(GameObject* go, float x, float y, float w, float h) {
    auto* rt = MakeRectTransform(go);
    // With both anchors on the parent's corner the anchor span is zero, so sizeDelta is the size
    // itself. Place(go, 10, 20, 30, 40) covers x 10 to 40 and y 20 to 60.
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({w, h});
    rt->SetAnchoredPosition({x, y});
    return rt;
}

inline ui::Image* MakeImage(const std::string& name, Transform* parent, float x, float y, float w,
                            float h) {
    GameObject* go = CreateUIObject(name, parent);
    Place(go, x, y, w, h);
    return go->AddComponent<ui::Image>();
}

inline Button* MakeButton(const std::string& name, Transform* parent, float x, float y, float w,
                          float h) {
    ui::Image* image = MakeImage(name, parent, x, y, w, h);
    // The button shares the image's object and so its rect.
    return image->gameObject()->AddComponent<Button>();
}

// Keeps the order of the hits and gives one entry per hit, even where the object is null.
inline std::vector<std::string> Names(const std::vector<RaycastResult>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits)
        out.push_back(h.gameObject ? h.gameObject->name : "<gone>");
    return out;
}

}  // namespace uitest
