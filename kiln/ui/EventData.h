#pragma once
// What the event system hands to UI elements, and the interfaces an element implements to
// receive it. A component receives an event when it implements the interface, is active and
// enabled, and sits on the first object, walking up from the hit graphic, that has such a
// component.
#include <string>

#include "kiln/core/Handle.h"
#include "kiln/core/Math.h"

namespace kiln {
class Camera;
class GameObject;
}  // namespace kiln

namespace kiln::ui {

class Canvas;
class EventSystem;
class Graphic;
class GraphicRaycaster;

// One UI element under a screen point.
struct RaycastResult {
    Handle<GameObject> gameObject;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;  // the canvas whose sort order the element draws with
    GraphicRaycaster* module = nullptr;
    Camera* eventCamera = nullptr;  // null for screen-space overlay canvases
    float distance = 0;             // along the camera ray (0 for overlay)
    Vector3 worldPosition{0, 0, 0};
    Vector2 screenPosition{0, 0};
    int sortingOrder = 0;
    int depth = 0;      // draw position within its canvas: larger is on top
    int groupRank = 0;  // draw position of its canvas among all canvases: larger is on top

    bool isValid() const { return static_cast<bool>(gameObject); }
    // From a UI graphic raycaster (scene raycasters added to the event system leave it null).
    bool isUI() const { return graphic != nullptr; }
};

// Text typing and editing keys seen this frame.
struct TextInputFrame {
    std::string typed;  // UTF-8
    int backspaces = 0;
    bool submit = false;  // return / enter
    bool cancel = false;  // escape
};

struct BaseEventData {
    EventSystem* eventSystem = nullptr;
    const TextInputFrame* textInput = nullptr;  // for IUpdateSelectedHandler
    bool used = false;
    void Use() { used = true; }
};

struct PointerEventData : BaseEventData {
    Vector2 position{0, 0};
    Vector2 pressPosition{0, 0};
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Handle<GameObject> pointerPress;  // the object that took the pointer down
    Handle<GameObject> rawPointerPress;
    bool eligibleForClick = false;
    int clickCount = 0;
};

class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
// The pointer came over / left the object (or one of its children). Touches leave on
// release; a mouse keeps hovering.
class IPointerEnterHandler {
  public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
  public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class ISubmitHandler {
  public:
    virtual ~ISubmitHandler() = default;
    virtual void OnSubmit(BaseEventData& eventData) = 0;
};
class ISelectHandler {
  public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect(BaseEventData& eventData) = 0;
};
class IDeselectHandler {
  public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect(BaseEventData& eventData) = 0;
};
// Called every frame on the selected object (input fields read typing here).
class IUpdateSelectedHandler {
  public:
    virtual ~IUpdateSelectedHandler() = default;
    virtual void OnUpdateSelected(BaseEventData& eventData) = 0;
};

}  // namespace kiln::ui
