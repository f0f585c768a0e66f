#pragma once
// The single, persistent owner of every panel.
//
// Add<T>() opens the panel of class T (creating it from the template "UI/<T::kClassName>"
// when none is open), Get<T>() finds it, Close<T>() destroys it. Matching is by exact class:
// an open panel of a class derived from T does not count as a T. Panels hang under the child
// "Root" with a canvas of their own; each panel that does not fix its sort layer is drawn
// above every open panel opened before it (orders 2, 4, 6, ...). The next order is 2 above
// the highest one handed out to a panel that is still open, so orders stay small however
// long the session runs: every such panel stays below the loading panel (1000) and below the
// main panel's lifted top bar (999).
//
// "Root" carries the screen canvas, drawn through "UICamera", and its scaler. The root object
// survives scene loads, and so do the panels under it until they are closed.
#include <string>
#include <typeinfo>
#include <vector>

#include "game/ui/BasePanel.h"
#include "kiln/core/Handle.h"
#include "kiln/core/Math.h"

namespace kiln {
class Camera;
}
namespace kiln::ui {
class RectTransform;
}

namespace meltrun {

class UIRoot : public kiln::Component {
  public:
    // Null until a root is created, and again once it is destroyed.
    static UIRoot* Inst() { return s_Inst.get(); }

    // The child "UICamera" and the child "Root", looked up at creation.
    kiln::Handle<kiln::Camera> UICamera;
    kiln::Handle<kiln::ui::RectTransform> Root;
    // The last sort layer handed out by Add.
    int currentUILayer = 0;
    // The highest order Add hands out (the lifted top bar, 999, must stay above it).
    static constexpr int kMaxHandedOutLayer = 996;

    template <class T>
    T* Add() {
        return static_cast<T*>(AddPanel(typeid(T), T::kClassName));
    }
    template <class T>
    void Close() {
        ClosePanel(typeid(T));
    }
    template <class T>
    T* Get() const {
        return static_cast<T*>(FindPanel(typeid(T)));
    }

    // The work behind Add<T>: the open panel whose class is exactly `type`, or a new one made
    // from "UI/<className>". Null (logged, nothing kept) when the template is missing or
    // broken or its root has no such panel.
    virtual BasePanel* AddPanel(const std::type_info& type, const std::string& className);
    // The work behind Close<T>: closes the first open panel of exactly `type`, if any.
    virtual void ClosePanel(const std::type_info& type);
    BasePanel* FindPanel(const std::type_info& type) const;

    // The open panels, oldest first.
    std::vector<BasePanel*> OpenPanels() const;
    // The same without a copy, for lookups made every frame: OpenPanelAt(0 ..
    // OpenPanelCount() - 1), valid until a panel opens or closes.
    size_t OpenPanelCount() const;
    BasePanel* OpenPanelAt(size_t index) const { return m_currentUI[index].panel.get(); }

    // True in a level (a level controller exists) when the open panels are only the main
    // panel, or the main panel and then the tutorial panel.
    bool ChackIsMainPanel() const;
    // A world position as a point on the UI plane; the screen point when that misses.
    kiln::Vector3 GetUIPos(const kiln::Vector3& coinPos) const;
    // A screen point in the local space of the root object's rect (or, when the root object
    // has none, of "Root"'s); (0, 0) when that fails.
    kiln::Vector2 ScreenToUIPos(const kiln::Vector2& pos) const;

    static std::string GetNumStr(double num, int index = 0);
    static std::string GetTimeStr(float s, bool remainMS = false);

    void Init() {}

  protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    // The camera that UI points are seen through (null for an overlay canvas).
    kiln::Camera* EventCamera() const;
    void Prune() const;

    struct OpenPanel {
        kiln::Handle<BasePanel> panel;
        int handedOutLayer = 0;  // 0: the panel fixed its own
    };
    // The next order for a panel without one of its own.
    int NextSortLayer() const;

    mutable std::vector<OpenPanel> m_currentUI;
    static inline kiln::Handle<UIRoot> s_Inst;
};

}  // namespace meltrun
