#pragma once
// Click pass-through for tutorials.
//
// EventPermeate sits on the tutorial overlay, a full-screen element that takes every click.
// A click is handed on to `target` only when the target (or one of its children) is under
// the pointer: the target is pressed as if the overlay were not there, then ClickCB runs
// once and is cleared. Anywhere else the click does nothing.
//
// CamEventPermeate does the same for objects in the world: added to the main camera, it
// casts a ray from the camera through every released tap and, when the ray's first hit is
// `target` (or a child of it), runs ClickCB once. It never presses anything itself.
#include <functional>

#include "kiln/core/Component.h"
#include "kiln/core/Handle.h"
#include "kiln/core/Math.h"
#include "kiln/tween/Tween.h"
#include "kiln/ui/EventData.h"

namespace meltrun {

// True when `hit` is `target` or lies below it.
bool IsSameOrChildOf(const kiln::GameObject* hit, const kiln::GameObject* target);

class EventPermeate : public kiln::Component,
                      public kiln::ui::IPointerClickHandler,
                      public kiln::ui::ISubmitHandler {
  public:
    kiln::Handle<kiln::GameObject> target;
    std::function<void()> ClickCB;

    void SetTarget(kiln::GameObject* t, std::function<void()> action);
    void OnPointerClick(kiln::ui::PointerEventData& eventData) override;
    void OnSubmit(kiln::ui::BaseEventData& eventData) override;
};

class CamEventPermeate : public kiln::Component {
  public:
    kiln::Handle<kiln::GameObject> target;
    std::function<void()> ClickCB;

    void SetTarget(kiln::GameObject* t, std::function<void()> action);
    // Moves the camera to `pos` over `seconds`, then calls `action`.
    kiln::Tween MoveTo(const kiln::Vector3& pos, std::function<void()> action, float seconds = 1);
    // A tap at `screenPoint`: runs ClickCB when the target is the first thing it hits.
    void Click(const kiln::Vector2& screenPoint);

  protected:
    void Update() override;
};

}  // namespace meltrun
