/*
 * Turns one pointer and the typed text into handler calls on UI objects. Down, move and up each
 * raycast for the top hit and update the hover chain, and only then press or release, so an
 * element is entered before it is pressed. Press records what was hit in pointer_ and
 * clickCandidate_, and Release compares against that to decide on a click. Objects remembered
 * between events are held as Handles, since a handler may destroy them. ProcessFrame feeds this
 * from the frame hook, and direct calls take the same path.
 */
#include "kiln/ui/EventSystem.h"

#include <algorithm>

#include "kiln/core/GameObject.h"
#include "kiln/core/Log.h"
#include "kiln/core/StableSortInPlace.h"
#include "kiln/ui/Canvas.h"
#include "kiln/ui/GraphicRaycaster.h"
#include "kiln/ui/RectTransform.h"
#include "kiln/ui/RectTransformUtility.h"
#include "kiln/ui/UISystem.h"

#include "kiln/input/InputSystem.h"

namespace kiln::ui {

namespace {

// A handler on the object itself (not its parents).
template <class Handler>
Handler* FindOn(GameObject* object) {
    // Callers pass a handle's get(), which is null when nothing is selected or the object is gone.
    if (!object) return nullptr;
    for (const auto& c : object->components()) {
        if (!c->isActiveAndEnabled()) continue;
        // The handler interfaces do not derive from Component, so it takes a dynamic_cast to cross
        // from one to the other.
        if (auto* h = dynamic_cast<Handler*>(c.get())) return h;
    }
    return nullptr;
}

// Screen point at the centre of an element, as its canvas's camera sees it.
Vector2 ScreenCentreOf(GameObject* target) {
    auto* rt = ComponentCast<RectTransform>(target->transform());
    if (!rt) return {0, 0};
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    // Corners 0 and 2 are diagonally opposite, so their midpoint is the centre wherever the pivot
    // lies and however the rect is turned.
    const Vector3 centre = (corners[0] + corners[2]) * 0.5f;
    const Canvas* canvas = target->GetComponentInParent<Canvas>();
    return RectTransformUtility::WorldToScreenPoint(canvas ? canvas->eventCamera() : nullptr,
                                                    centre);
}

}  // namespace

EventSystem::EventSystem(World& world) : world_(world) {
    // After the input module (order 0) has read this frame's events.
    hook_ = world_.AddHook(
        FramePhase::Input, [this] { ProcessFrame(); }, 100);
    // Pointer events come seldom and the first may come mid-level: the lists they work in
    // take room for a typical screen now, not at the first tap.
    groups_.reserve(16);
    uiRaycasters_.reserve(8);
    topHits_.reserve(32);
    sceneHits_.reserve(16);
    hoverNow_.reserve(16);
    hoverBefore_.reserve(16);
    hovered_.reserve(16);
}

EventSystem::~EventSystem() {
    // The hook's function captures this, so it must not outlive the event system.
    world_.RemoveHook(hook_);
}

EventSystem* EventSystem::current() {
    World* w = World::Current();
    return w ? &w->GetService<EventSystem>() : nullptr;
}

std::vector<RaycastResult> EventSystem::RaycastAll(const Vector2& screenPoint) {
    // A list of its own, so the caller's result survives later raycasts, unlike topHits_.
    std::vector<RaycastResult> hits;
    RaycastInto(screenPoint, hits);
    return hits;
}

// Runs every pointer event: the lists it works in are members, so it does not allocate once
// they have grown to the scene's size.
void EventSystem::RaycastInto(const Vector2& screenPoint, std::vector<RaycastResult>& hits) {
    hits.clear();
    auto& ui = world_.GetService<UISystem>();
    ui.DrawGroups(groups_);
    ui.raycasters(uiRaycasters_);
    for (GraphicRaycaster* r : uiRaycasters_)
        r->Raycast(screenPoint, groups_, hits);
    // Depth only has meaning within one canvas, so the canvas rank decides first: rank 3 at depth
    // 0 comes before rank 2 at depth 50. The sort is stable, so equal hits keep the order in which
    // they were found.
    StableSortInPlace(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.groupRank != b.groupRank) return a.groupRank > b.groupRank;
        return a.depth > b.depth;
    });
    if (sceneRaycasters_.empty()) return;
    sceneHits_.clear();
    // Over a copy (shared, not cloned): a raycaster may remove itself while it runs.
    sceneRaycastersRunning_ = sceneRaycasters_;
    for (const auto& [id, fn] : sceneRaycastersRunning_)
        (*fn)(screenPoint, sceneHits_);
    // Lets go of the shared functions, so one removed during the loop is destroyed here and not
    // kept until the next raycast.
    sceneRaycastersRunning_.clear();
    // With no UI hit, a result without an object could come first and make RaycastTop look empty
    // although something valid lies behind it.
    std::erase_if(sceneHits_, [](const RaycastResult& r) { return !r.isValid(); });
    StableSortInPlace(
        sceneHits_.begin(), sceneHits_.end(),
        [](const RaycastResult& a, const RaycastResult& b) { return a.distance < b.distance; });
    hits.insert(hits.end(), sceneHits_.begin(), sceneHits_.end());
}

int EventSystem::AddRaycaster(SceneRaycaster raycaster) {
    // Ids count up from 1 and are not handed out again after a removal, so an old id cannot remove
    // a newer raycaster.
    const int id = nextRaycasterId_++;
    sceneRaycasters_.emplace_back(id, std::make_shared<SceneRaycaster>(std::move(raycaster)));
    return id;
}

void EventSystem::RemoveRaycaster(int id) {
    std::erase_if(sceneRaycasters_, [id](const auto& r) { return r.first == id; });
}

RaycastResult EventSystem::RaycastTop(const Vector2& screenPoint) {
    RaycastInto(screenPoint, topHits_);
    // Returned by value because the next raycast, perhaps from inside a handler, refills topHits_.
    return topHits_.empty() ? RaycastResult{} : topHits_.front();
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    // Selecting the current object again sends neither deselect nor select.
    if (selected_.get() == object) return;
    if (changingSelection_) {
        Log::Warning("EventSystem: selection changed again while changing selection; ignored");
        return;
    }
    // While this is set, a handler that tries to change the selection is refused with a warning,
    // which keeps the two calls below from recursing.
    changingSelection_ = true;
    GameObject* old = selected_.get();
    // Changed before the handlers run, so OnDeselect already sees the new object as the selected
    // one.
    selected_ = object;
    BaseEventData data;
    data.eventSystem = this;
    if (auto* h = FindOn<IDeselectHandler>(old)) h->OnDeselect(data);
    // Read back through the handle and not from the parameter, because OnDeselect may have
    // destroyed the new object.
    if (auto* h = FindOn<ISelectHandler>(selected_.get())) h->OnSelect(data);
    changingSelection_ = false;
}

void EventSystem::Press(GameObject* hit, const RaycastResult& top, const Vector2& screenPoint) {
    // Each press starts from a clean state, with nothing left of the one before; clickCount is
    // back at 0 too.
    pointer_ = PointerEventData{};
    pointer_.eventSystem = this;
    pointer_.position = screenPoint;
    pointer_.pressPosition = screenPoint;
    pointer_.pointerCurrentRaycast = top;
    pointer_.pointerPressRaycast = top;
    pointer_.rawPointerPress = hit;

    // Pressing anything but the selected object (or nothing) clears the selection; a
    // selectable selects itself in its OnPointerDown.
    GameObject* selectOwner = nullptr;
    // The hit graphic may be a child of the selected object, such as a label on a button. Looking
    // upwards for the select handler finds the button, so pressing its label keeps the selection.
    FindEventHandler<ISelectHandler>(hit, &selectOwner);
    if (selectOwner != selected_.get()) SetSelectedGameObject(nullptr);

    GameObject* downOwner = nullptr;
    if (auto* h = FindEventHandler<IPointerDownHandler>(hit, &downOwner))
        h->OnPointerDown(pointer_);
    GameObject* clickOwner = nullptr;
    FindEventHandler<IPointerClickHandler>(hit, &clickOwner);
    // This object gets OnPointerUp in Release. If nothing handles the down, the click handler's
    // object stands in, so an element with only up and click handlers still hears of the release.
    pointer_.pointerPress = downOwner ? downOwner : clickOwner;
    pointer_.eligibleForClick = true;
    // Kept apart from pointerPress because the two can differ: a child may take the down while its
    // parent takes the click.
    clickCandidate_ = clickOwner;
    pressed_ = true;
}

bool EventSystem::Release(GameObject* hit, const RaycastResult& top, const Vector2& screenPoint) {
    pressed_ = false;
    pointer_.position = screenPoint;
    pointer_.pointerCurrentRaycast = top;
    // Up goes to the object recorded at the press, not to what is under the pointer now, so a
    // press that slides off a button still ends there.
    if (auto* h = FindOn<IPointerUpHandler>(pointer_.pointerPress.get())) h->OnPointerUp(pointer_);
    GameObject* clickOwner = nullptr;
    IPointerClickHandler* click = FindEventHandler<IPointerClickHandler>(hit, &clickOwner);
    bool clicked = false;
    // Down on A and up on B clicks neither. OnPointerUp has already run with the same pointer_, so
    // a handler can cancel the click by clearing eligibleForClick.
    if (click && clickOwner == clickCandidate_.get() && pointer_.eligibleForClick) {
        ++pointer_.clickCount;
        click->OnPointerClick(pointer_);
        clicked = true;
    }
    pointer_.eligibleForClick = false;
    pointer_.pointerPress.reset();
    clickCandidate_.reset();
    return clicked;
}

void EventSystem::UpdateHover(GameObject* hit, const Vector2& screenPoint) {
    // Works in kept lists; a handler that moves the pointer again from inside an enter or
    // exit gets lists of its own, so the ones being walked here stay as they are.
    if (updatingHover_) {
        std::vector<Handle<GameObject>> now, before;
        UpdateHoverIn(hit, screenPoint, now, before);
        return;
    }
    updatingHover_ = true;
    UpdateHoverIn(hit, screenPoint, hoverNow_, hoverBefore_);
    updatingHover_ = false;
}

void EventSystem::UpdateHoverIn(GameObject* hit, const Vector2& screenPoint,
                                std::vector<Handle<GameObject>>& now,
                                std::vector<Handle<GameObject>>& before) {
    now.clear();
    // Innermost first: the hit object, then its ancestors up to the root.
    for (GameObject* g = hit; g; g = g->parentObject())
        now.emplace_back(g);
    auto contains = [](const std::vector<Handle<GameObject>>& list, const GameObject* g) {
        for (const auto& h : list)
            if (h.get() == g) return true;
        return false;
    };
    // Handlers get a copy, so what they change in it does not reach the press in progress.
    PointerEventData data = pointer_;
    data.eventSystem = this;
    data.position = screenPoint;
    // Exits first (innermost first), then enters (outermost first).
    before.assign(hovered_.begin(), hovered_.end());
    // Replaced before any handler runs, so a nested pointer move compares against the new chain
    // and does not send these exits again.
    hovered_.assign(now.begin(), now.end());
    for (const auto& h : before) {
        GameObject* g = h.get();
        // Going from a label to an icon within one button leaves the button in both lists, so it
        // gets neither exit nor enter.
        if (!g || contains(now, g)) continue;
        // Down and click stop at the first handler found, but hover goes to every active, enabled
        // handler on each object left or entered.
        for (const auto& c : g->components())
            if (auto* e = dynamic_cast<IPointerExitHandler*>(c.get()); e && c->isActiveAndEnabled())
                e->OnPointerExit(data);
    }
    for (auto it = now.rbegin(); it != now.rend(); ++it) {
        GameObject* g = it->get();
        if (!g || contains(before, g)) continue;
        for (const auto& c : g->components())
            if (auto* e = dynamic_cast<IPointerEnterHandler*>(c.get());
                e && c->isActiveAndEnabled())
                e->OnPointerEnter(data);
    }
}

void EventSystem::PointerMove(const Vector2& screenPoint) {
    const RaycastResult top = RaycastTop(screenPoint);
    pointerOverUI_ = top.isUI();
    pointer_.position = screenPoint;
    UpdateHover(top.gameObject.get(), screenPoint);
}

void EventSystem::PointerLeave() {
    // Leaving has no point of its own, so the exits carry the last known position.
    UpdateHover(nullptr, pointer_.position);
    pointerOverUI_ = false;
}

void EventSystem::PointerDown(const Vector2& screenPoint) {
    const RaycastResult top = RaycastTop(screenPoint);
    pointerOverUI_ = top.isUI();
    // A touch may arrive without any earlier move, so the hover is brought up to date before the
    // press.
    UpdateHover(top.gameObject.get(), screenPoint);
    Press(top.gameObject.get(), top, screenPoint);
}

void EventSystem::PointerUp(const Vector2& screenPoint) {
    // An up without a press, for example when the down came while input was not being read, has
    // nothing to end.
    if (!pressed_) return;
    const RaycastResult top = RaycastTop(screenPoint);
    pointerOverUI_ = top.isUI();
    UpdateHover(top.gameObject.get(), screenPoint);
    Release(top.gameObject.get(), top, screenPoint);
}

void EventSystem::Click(const Vector2& screenPoint) {
    PointerDown(screenPoint);
    PointerUp(screenPoint);
}

bool EventSystem::ExecuteClick(GameObject* target) {
    if (!target) return false;
    // A handler run by Press may destroy the target; the handle then turns null, where the raw
    // pointer would dangle.
    Handle<GameObject> keep(target);
    // No raycast is made, so it does not matter what covers the target or whether it is on screen.
    RaycastResult fake;
    fake.gameObject = target;
    const Vector2 point = ScreenCentreOf(target);
    fake.screenPosition = point;
    Press(target, fake, point);
    if (!keep) {
        // Release is skipped, so the press is ended here; otherwise a later PointerUp would act on
        // it.
        pressed_ = false;
        return false;
    }
    return Release(target, fake, point);
}

bool EventSystem::Submit() {
    auto* h = FindOn<ISubmitHandler>(selected_.get());
    if (!h) return false;
    BaseEventData data;
    data.eventSystem = this;
    h->OnSubmit(data);
    return true;
}

void EventSystem::UpdateSelected(const TextInputFrame& text) {
    BaseEventData data;
    data.eventSystem = this;
    data.textInput = &text;
    if (auto* h = FindOn<IUpdateSelectedHandler>(selected_.get())) h->OnUpdateSelected(data);
    // A handler that calls Use() keeps the return key to itself, as a multi-line field might.
    if (!data.used && text.submit) Submit();
}

void EventSystem::ProcessFrame() {
    if (!readsInput) return;
    const InputSystem& input = world_.GetService<InputSystem>();
    const PointerState& p = input.pointer();
    // A quick tap can press and release within one frame, so the release is tested separately
    // below and both are sent. PointerDown and PointerUp update the hover themselves, so those
    // cases need no extra move.
    if (p.pressed) {
        PointerDown(p.position);
    } else if (p.position != lastPointerPosition_ && (p.held || !p.released)) {
        PointerMove(p.position);
    }
    if (p.released) {
        PointerUp(p.position);
        PointerLeave();  // a lifted finger is over nothing
    }
    lastPointerPosition_ = p.position;
    // Tested after the pointer events, so a field selected by this frame's tap also gets this
    // frame's typing.
    if (!selected_) return;
    TextInputFrame text;
    text.typed = input.inputString();
    text.backspaces = input.GetKeyDown("backspace") ? 1 : 0;
    text.submit = input.GetKeyDown("return") || input.GetKeyDown("keypad enter");
    text.cancel = input.GetKeyDown("escape");
    UpdateSelected(text);
}

}  // namespace kiln::ui
