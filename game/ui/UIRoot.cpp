/*
 * Opens, finds and closes panels and keeps them in one list, oldest first, under a single root
 * that outlives scene loads. Awake finds or builds the camera and the screen canvas that new
 * panels are then attached to. AddPanel returns the open panel of a class or builds one from its
 * template, gives it a sort order, records it and shows it; ClosePanel takes it off the list and
 * destroys it. Panels can also be destroyed elsewhere, so the lookups here drop dead entries
 * before they dereference a handle.
 */
#include "game/ui/UIRoot.h"

#include <algorithm>

#include "game/core/EvtDispatcher.h"
#include "game/core/GameContral.h"
#include "game/core/GameReport.h"
#include "game/tutorial/TutorialPanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/NumberText.h"
#include "game/ui/UIGraphicRaycaster.h"
#include "game/ui/UILayer.h"
#include "kiln/assets/Instantiate.h"
#include "kiln/assets/Resources.h"
#include "kiln/core/Log.h"
#include "kiln/core/RunStatus.h"
#include "kiln/core/World.h"
#include "kiln/render/Camera.h"
#include "kiln/ui/Canvas.h"
#include "kiln/ui/RectTransform.h"
#include "kiln/ui/RectTransformUtility.h"

namespace meltrun {

using kiln::Log;
using kiln::ui::RectTransform;

void UIRoot::Awake() {
    if (UIRoot* other = s_Inst.get(); other && other != this) {
        Log::Warning("UIRoot: a second UI root (", transform()->Path(),
                     ") was created; keeping the first, at ", other->transform()->Path());
        // The newcomer leaves before it touches s_Inst, so Inst() keeps returning the first root.
        // It is switched off first so that it stays inactive while its destruction is pending.
        gameObject()->SetActive(false);
        world().Destroy(gameObject());
        return;
    }
    s_Inst = this;
    if (!transform()->parent()) world().DontDestroyOnLoad(gameObject());

    kiln::Transform* cameraTra = transform()->Find("UICamera");
    if (!cameraTra) {
        Log::Error("UIRoot: ", transform()->Path(), " has no child \"UICamera\"; creating one");
        cameraTra = world().CreateGameObject("UICamera", transform())->transform();
        cameraTra->SetLocalPosition({0, -1000, 0});  // away from the levels
    }
    kiln::Camera* camera = cameraTra->gameObject()->GetComponent<kiln::Camera>();
    if (!camera) {
        Log::Error("UIRoot: \"UICamera\" has no Camera; adding the UI camera");
        // It draws only the UI, after the scene's cameras, on a cleared depth buffer.
        camera = cameraTra->gameObject()->AddComponent<kiln::Camera>();
        camera->orthographic = true;
        camera->clearFlags = kiln::CameraClearFlags::Depth;
        camera->cullingMask = LayerMaskOf(kUILayer);
        camera->depth = 100;
    }
    UICamera = camera;

    // The screen canvas sits on "Root", a sibling of the camera: the canvas is placed in front
    // of the camera every frame, and a camera under it would move with it.
    kiln::Transform* rootTra = transform()->Find("Root");
    if (!rootTra) {
        Log::Error("UIRoot: ", transform()->Path(), " has no child \"Root\"; creating one");
        rootTra = kiln::ui::CreateUIObject("Root", transform())->transform();
    }
    auto* canvas = rootTra->gameObject()->GetComponent<kiln::ui::Canvas>();
    if (!canvas) {
        Log::Error("UIRoot: \"Root\" has no Canvas; adding a screen canvas through the UI camera");
        canvas = rootTra->gameObject()->AddComponent<kiln::ui::Canvas>();
        canvas->renderMode = kiln::ui::RenderMode::ScreenSpaceCamera;
    }
    // A camera already set on the template's canvas is kept.
    if (canvas->renderMode == kiln::ui::RenderMode::ScreenSpaceCamera && !canvas->worldCamera)
        canvas->worldCamera = camera;
    Root = kiln::ui::MakeRectTransform(rootTra->gameObject());
}

void UIRoot::LateUpdate() {
    // The UI camera keeps the picture of the cameras drawn before it; when it is the only
    // camera (between scenes, say) it clears the screen itself.
    kiln::Camera* camera = UICamera.get();
    if (!camera || !camera->isActiveAndEnabled()) return;
    // This is checked every frame because scene cameras come and go with loads while this one
    // stays.
    const bool alone = kiln::Camera::allCamerasCount() == 1;
    camera->clearFlags = alone ? kiln::CameraClearFlags::SolidColor : kiln::CameraClearFlags::Depth;
    if (alone) camera->backgroundColor = kiln::Color::Black();
}

void UIRoot::OnDestroy() {
    // A rejected second root is destroyed too, and must not clear the handle to the first.
    if (s_Inst.get() == this) s_Inst.reset();
}

void UIRoot::Prune() const {
    // An entry is dead when its handle is null or its object is already marked for destruction.
    // The list is mutable so that const lookups can drop such entries.
    std::erase_if(m_currentUI, [](const OpenPanel& p) {
        return !p.panel || p.panel->gameObject()->isDestroying();
    });
}

std::vector<BasePanel*> UIRoot::OpenPanels() const {
    Prune();
    std::vector<BasePanel*> out;
    for (const auto& p : m_currentUI)
        out.push_back(p.panel.get());
    return out;
}

size_t UIRoot::OpenPanelCount() const {
    Prune();
    return m_currentUI.size();
}

BasePanel* UIRoot::FindPanel(const std::type_info& type) const {
    Prune();
    // Prune has just removed null handles, so typeid has a live object to read; it gives the
    // object's own class, which is why derived panels do not match.
    for (const auto& p : m_currentUI)
        if (typeid(*p.panel) == type) return p.panel.get();
    return nullptr;
}

int UIRoot::NextSortLayer() const {
    Prune();
    int highest = 0;
    // Panels with a fixed layer count as 0 here. With 2 and 4 handed out the result is 6; once the
    // panel at 4 closes it is 4 again, and with none open it is 2.
    for (const auto& p : m_currentUI)
        highest = std::max(highest, p.handedOutLayer);
    // Each panel class is open at most once, so this stays far below the cap; the cap only
    // guards the order of the lifted top bar.
    return std::min(highest + 2, kMaxHandedOutLayer);
}

BasePanel* UIRoot::AddPanel(const std::type_info& type, const std::string& className) {
    // A panel already open is only shown again: it keeps its sort order, and Init is not run a
    // second time.
    if (BasePanel* open = FindPanel(type)) {
        open->Show();
        return open;
    }

    const std::string path = "UI/" + className;
    std::string error;
    kiln::PrefabPtr prefab = kiln::Resources::Load(path, error);
    if (!prefab) {
        Log::Error("UIRoot: cannot open ", className, ": panel template \"", path, "\": ", error);
        kiln::RunStatus::Report(kiln::RunFault::Content, error);
        return nullptr;
    }
    kiln::GameObject* go = kiln::Instantiate(world(), *prefab, nullptr);
    if (!go) {
        Log::Error("UIRoot: cannot open ", className, ": panel template \"", path,
                   "\" could not be built (see the error above)");
        return nullptr;
    }
    BasePanel* panel = nullptr;
    // Only components on the template's root object are searched, and the class must match
    // exactly, as in FindPanel; otherwise a later lookup by this type would miss the panel.
    for (const auto& c : go->components()) {
        if (typeid(*c) == type) {
            panel = static_cast<BasePanel*>(c.get());
            break;
        }
    }
    if (!panel) {
        Log::Error("UIRoot: cannot open ", className, ": the root of panel template \"", path,
                   "\" has no ", className, " component");
        kiln::RunStatus::Report(kiln::RunFault::Content, path + ": no " + className);
        go->SetActive(false);
        world().Destroy(go);
        return nullptr;
    }

    // A layer of -1 means the panel fixes none and gets the next order. For a fixed layer
    // handedOut stays 0, so that a panel at 1000, say, does not push the next order up to the 996
    // cap.
    int layer = panel->GetCurrentSortLayer();
    int handedOut = 0;
    if (layer == -1) {
        currentUILayer = NextSortLayer();
        panel->SetCurrentSortLayer(currentUILayer);
        layer = handedOut = currentUILayer;
    }

    // Re-parenting must not change how the panel's rect sits in the screen.
    auto* rect = dynamic_cast<RectTransform*>(go->transform());
    const kiln::Vector2 offsetMin = rect ? rect->offsetMin() : kiln::Vector2(0, 0);
    const kiln::Vector2 offsetMax = rect ? rect->offsetMax() : kiln::Vector2(0, 0);
    go->transform()->SetParent(Root.get(), false);
    go->SetLayer(gameObject()->layer());
    if (rect) {
        rect->SetOffsetMin(offsetMin);
        rect->SetOffsetMax(offsetMax);
    }
    go->transform()->SetLocalPosition({0, 0, 0});
    go->transform()->SetLocalScale({1, 1, 1});

    auto* canvas = go->AddComponent<kiln::ui::Canvas>();
    // Nested in the root's canvas, so drawn as the root's (through the UI camera).
    canvas->renderMode = kiln::ui::RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = UICamera.get();
    canvas->overrideSorting = true;
    canvas->sortingOrder = layer;
    auto* raycaster = go->AddComponent<UIGraphicRaycaster>();
    raycaster->SetLayerMask(LayerMaskOf(kUILayer));
    raycaster->ignoreReversedGraphics = false;

    // The panel is listed before Init and Show run, so a lookup made from within them finds it and
    // a nested Add of the same class does not build a second one.
    m_currentUI.push_back({kiln::Handle<BasePanel>(panel), handedOut});
    PanelClassName(panel, type);  // named now, as it opens, not on a later frame's lookup
    panel->Init();
    panel->Show();
    return panel;
}

void UIRoot::ClosePanel(const std::type_info& type) {
    Prune();
    auto it = std::find_if(m_currentUI.begin(), m_currentUI.end(),
                           [&](const OpenPanel& p) { return typeid(*p.panel) == type; });
    if (it == m_currentUI.end()) return;
    // The pointer is taken before the erase, which invalidates the iterator. Erasing before
    // Destroy keeps the closing panel out of the count that ChackIsMainPanel makes below.
    BasePanel* panel = it->panel.get();
    m_currentUI.erase(it);
    panel->Destroy();
    if (ChackIsMainPanel()) {
        EvtDispatcher::Trigger(Events::OnBackMainPanel, {});
        Log::Info("Back!");
    }
}

bool UIRoot::ChackIsMainPanel() const {
    if (!GameContral::Inst()) return false;
    const std::vector<BasePanel*> open = OpenPanels();
    if (open.size() == 1) return typeid(*open[0]) == typeid(MainPanel);
    if (open.size() == 2) return typeid(*open[1]) == typeid(TutorialPanel);
    return false;
}

kiln::Camera* UIRoot::EventCamera() const {
    auto* canvas = Root ? Root->gameObject()->GetComponent<kiln::ui::Canvas>() : nullptr;
    // Without a canvas to ask, points are seen through the UI camera.
    return canvas ? canvas->eventCamera() : UICamera.get();
}

kiln::Vector3 UIRoot::GetUIPos(const kiln::Vector3& coinPos) const {
    kiln::Camera* main = kiln::Camera::main();
    if (!main) {
        Log::Warning("UIRoot.GetUIPos: no main camera; the position is used as it is");
        return coinPos;
    }
    // The point goes through two cameras: the main one turns the level position into a screen
    // point, and the canvas's event camera casts that point onto the plane of Root.
    const kiln::Vector3 screen = main->WorldToScreenPoint(coinPos);
    kiln::Vector3 world;
    if (Root && kiln::ui::RectTransformUtility::ScreenPointToWorldPointInRectangle(
                    Root.get(), kiln::Vector2(screen), EventCamera(), world))
        return world;
    return screen;
}

kiln::Vector2 UIRoot::ScreenToUIPos(const kiln::Vector2& pos) const {
    // The screen rect of the UI: the root's own rect when it has one, else the canvas's.
    auto* rect = dynamic_cast<const RectTransform*>(transform());
    if (!rect) rect = Root.get();
    kiln::Vector2 local;
    if (rect && kiln::ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(
                    rect, pos, EventCamera(), local))
        return local;
    return {0, 0};
}

std::string UIRoot::GetNumStr(double num, int index) {
    // The namespace must be spelled out: a bare GetNumStr would find this member and call itself
    // without end.
    return meltrun::GetNumStr(num, index);
}

std::string UIRoot::GetTimeStr(float s, bool remainMS) {
    return meltrun::GetTimeStr(s, remainMS);
}

}  // namespace meltrun
