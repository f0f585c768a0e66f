#pragma once
// Delivers pointer and keyboard events to UI elements (one per world).
//
// Every frame, after the input module has read the platform, the event system takes the
// primary pointer and the typed text from kiln::Input and:
//   pointer down  raycasts all canvases; the top element's first IPointerDownHandler (walking
//                 up from the hit graphic) gets OnPointerDown; selection moves to it or clears
//   pointer up    the object that took the press gets OnPointerUp; if the top element's
//                 IPointerClickHandler is the one found at the press, it gets OnPointerClick
//   moves         objects the pointer comes over or leaves (the top element and its
//                 ancestors) get OnPointerEnter / OnPointerExit; lifting a touch leaves all
//   selected      gets OnUpdateSelected (input fields type here); otherwise return submits
// Elements are top first across canvases by draw order (sort order, then hierarchy: later
// siblings on top). A graphic that is hit blocks what lies under it even if nothing on it
// handles the event, so a disabled button swallows the tap without firing.
//
// Tests and bots can drive it with PointerDown/PointerUp/Click and ExecuteClick.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "kiln/core/Handle.h"
#include "kiln/core/World.h"
#include "kiln/ui/EventData.h"

namespace kiln::ui {

struct DrawGroup;
class GraphicRaycaster;

class EventSystem : public WorldService {
  public:
    explicit EventSystem(World& world);
    ~EventSystem() override;

    // The current world's event system (created on first use), or null without a world.
    static EventSystem* current();

    // Turn off to stop reading the input module each frame (explicit calls still work).
    bool readsInput = true;

    // Every UI element under the point, top first, then whatever the scene raycasters report
    // (nearest first): UI is drawn over the scene.
    std::vector<RaycastResult> RaycastAll(const Vector2& screenPoint);
    // Adds hits of things that are not UI graphics (a physics raycaster through a camera,
    // say): the function appends results with gameObject, distance and eventCamera set.
    // Returns an id for RemoveRaycaster.
    using SceneRaycaster =
        std::function<void(const Vector2& screenPoint, std::vector<RaycastResult>& results)>;
    int AddRaycaster(SceneRaycaster raycaster);
    void RemoveRaycaster(int id);
    // The top element under the point (invalid result if none).
    RaycastResult RaycastTop(const Vector2& screenPoint);
    // True while the pointer is over a UI element (tested at the last pointer event).
    bool IsPointerOverGameObject() const { return pointerOverUI_; }

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* object);

    // Pointer events at a screen point, as the input module would send them.
    void PointerDown(const Vector2& screenPoint);
    void PointerUp(const Vector2& screenPoint);
    // Down then up at the same point.
    void Click(const Vector2& screenPoint);
    // The pointer moved (held or hovering): enter and exit events.
    void PointerMove(const Vector2& screenPoint);
    // The pointer left the screen or lifted (touch): exits for everything it was over.
    void PointerLeave();
    // Pointer down, up and click on a chosen element (its handlers found by walking up from
    // it), as if it had been tapped. False if nothing on or above it handles a click.
    bool ExecuteClick(GameObject* target);
    // Sends OnSubmit to the selected object (or its first handler above). False if none.
    bool Submit();
    // Runs OnUpdateSelected on the selected object with this frame's typing.
    void UpdateSelected(const TextInputFrame& text);

    // One frame of input, as read from kiln::Input by the frame hook.
    void ProcessFrame();

  private:
    void Press(GameObject* hit, const RaycastResult& top, const Vector2& screenPoint);
    bool Release(GameObject* hit, const RaycastResult& top, const Vector2& screenPoint);

    World& world_;
    bool changingSelection_ = false;
    void RaycastInto(const Vector2& screenPoint, std::vector<RaycastResult>& hits);
    std::vector<std::pair<int, std::shared_ptr<SceneRaycaster>>> sceneRaycasters_;
    // Reused by every raycast.
    std::vector<std::pair<int, std::shared_ptr<SceneRaycaster>>> sceneRaycastersRunning_;
    std::vector<DrawGroup> groups_;
    std::vector<GraphicRaycaster*> uiRaycasters_;
    std::vector<RaycastResult> sceneHits_, topHits_;
    int nextRaycasterId_ = 1;
    int hook_ = 0;
    Handle<GameObject> selected_;
    PointerEventData pointer_;
    bool pressed_ = false;
    Handle<GameObject> clickCandidate_;
    bool pointerOverUI_ = false;
    void UpdateHover(GameObject* hit, const Vector2& screenPoint);
    std::vector<Handle<GameObject>> hovered_;  // the hit object and its ancestors
    void UpdateHoverIn(GameObject* hit, const Vector2& screenPoint,
                       std::vector<Handle<GameObject>>& now,
                       std::vector<Handle<GameObject>>& before);
    std::vector<Handle<GameObject>> hoverNow_, hoverBefore_;  // kept for UpdateHover
    bool updatingHover_ = false;
    Vector2 lastPointerPosition_{-1, -1};
};

// The first object, walking up from `from`, with an active and enabled component implementing
// `Handler`, and that component (null, null if none).
template <class Handler>
Handler* FindEventHandler(GameObject* from, GameObject** owner = nullptr);

}  // namespace kiln::ui

namespace kiln::ui {
template <class Handler>
Handler* FindEventHandler(GameObject* from, GameObject** owner) {
    for (GameObject* g = from; g; g = g->parentObject()) {
        for (const auto& c : g->components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* h = dynamic_cast<Handler*>(c.get())) {
                if (owner) *owner = g;
                return h;
            }
        }
    }
    if (owner) *owner = nullptr;
    return nullptr;
}
}  // namespace kiln::ui
