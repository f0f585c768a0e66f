/*
 * Lets a tutorial wait for a click on one chosen object. SetTarget() arms a target with a
 * callback; a click is then tested against the UI raycast results or the first physics hit, and a
 * match runs the callback once. Both classes clear the callback before calling it, so it may arm
 * the next target itself.
 */
#include "game/tutorial/EventPermeate.h"

#include "kiln/core/Log.h"
#include "kiln/input/Input.h"
#include "kiln/physics/Physics.h"
#include "kiln/render/Camera.h"
#include "kiln/tween/Tweens.h"
#include "kiln/ui/EventSystem.h"

namespace meltrun {

bool IsSameOrChildOf(const kiln::GameObject* hit, const kiln::GameObject* target) {
    if (!target) return false;
    // Walks from the hit object up through its parents, so a null hit gives false.
    for (const kiln::GameObject* g = hit; g; g = g->parentObject())
        if (g == target) return true;
    return false;
}

// ---------------------------------------------------------------- EventPermeate

void EventPermeate::SetTarget(kiln::GameObject* t, std::function<void()> action) {
    target = t;
    ClickCB = std::move(action);
}

void EventPermeate::OnPointerClick(kiln::ui::PointerEventData& eventData) {
    kiln::GameObject* goal = target.get();
    kiln::ui::EventSystem* events =
        eventData.eventSystem ? eventData.eventSystem : kiln::ui::EventSystem::current();
    if (!goal || !events) return;
    // The results cover what lies under the pointer at any depth, so hits outside the target, such
    // as the overlay's own, are passed over.
    for (const kiln::ui::RaycastResult& hit : events->RaycastAll(eventData.position)) {
        if (!IsSameOrChildOf(hit.gameObject.get(), goal)) continue;
        // The click goes to the target itself even when one of its children was hit.
        events->ExecuteClick(goal);
        if (auto cb = std::move(ClickCB)) {
            // A moved-from std::function has an unspecified value, so it is emptied explicitly.
            // Doing this after cb() would wipe out a callback that cb() had just set.
            ClickCB = nullptr;
            cb();
        }
        return;
    }
}

void EventPermeate::OnSubmit(kiln::ui::BaseEventData&) {
    kiln::Log::Info("1");
}

// ---------------------------------------------------------------- CamEventPermeate

void CamEventPermeate::SetTarget(kiln::GameObject* t, std::function<void()> action) {
    target = t;
    ClickCB = std::move(action);
}

kiln::Tween CamEventPermeate::MoveTo(const kiln::Vector3& pos, std::function<void()> action,
                                     float seconds) {
    // Two moves at once would fight over the camera's position.
    kiln::tween::Kill(transform());
    return kiln::tween::DOMove(transform(), pos, seconds).OnComplete(std::move(action));
}

void CamEventPermeate::Update() {
    if (kiln::Input::pointerReleased()) Click(kiln::Input::pointerPosition());
}

void CamEventPermeate::Click(const kiln::Vector2& screenPoint) {
    kiln::GameObject* goal = target.get();
    auto* cam = gameObject()->GetComponent<kiln::Camera>();
    // Once the callback has run, ClickCB is empty and later taps stop here without casting a ray.
    if (!goal || !cam || !ClickCB) return;
    const kiln::Ray ray = cam->ScreenPointToRay({screenPoint.x, screenPoint.y, 0});
    kiln::RaycastHit hit;
    if (!kiln::Physics::Raycast(ray.origin, ray.direction, hit)) return;
    kiln::Log::Info("distance:", hit.distance);
    kiln::Transform* t = hit.transform();
    if (!t || !IsSameOrChildOf(t->gameObject(), goal)) return;
    auto cb = std::move(ClickCB);
    // Emptied before the call for the same reason as in EventPermeate::OnPointerClick().
    ClickCB = nullptr;
    cb();
}

}  // namespace meltrun
