#pragma once
// The base of every panel: a full-screen page of the UI, created from its template by
// UIRoot::Add<T>() and destroyed by UIRoot::Close<T>().
//
// A panel class names its template with `static constexpr const char* kClassName`, which is
// also its class name: UIRoot loads "UI/<kClassName>". Its creation step (Awake) looks its
// widgets up by child path; Init() (run once by UIRoot::Add) adds the listeners, and
// Close() (run by Destroy) removes them again.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "game/ui/WidgetLookup.h"
#include "kiln/core/Component.h"

namespace meltrun {

class BasePanel : public kiln::Component {
  public:
    // Sort order of the panel's canvas; -1 lets the UI root hand out the next free one.
    int currentSortLayer = -1;

    virtual int GetCurrentSortLayer() { return currentSortLayer; }
    // Called once by UIRoot::Add after the panel is registered. The base keeps an open
    // tutorial panel drawn above the new panel.
    virtual void Init();
    virtual void CloseBtnCB() {}
    // Called by Destroy() right before the panel's object is destroyed.
    virtual void Close() {}
    // The panel's key state for the player's --report (an object; nothing by default).
    virtual void Report(nlohmann::json& out) const { (void)out; }

    // Sets the field and, once the panel has its canvas, the canvas's sort order.
    void SetCurrentSortLayer(int l);
    // Close(), then destroys the panel's object (at the end of the frame).
    void Destroy();
    void Show();
    void Hide();

  protected:
    // Sets the override-sorting flag of the canvas on the panel's root object.
    void Start() override;

    // The component T on the child at `path`; null (logged) when the template lacks it.
    template <class T>
    T* FindWidget(const std::string& path) const {
        return meltrun::FindWidget<T>(*this, path);
    }
};

}  // namespace meltrun
