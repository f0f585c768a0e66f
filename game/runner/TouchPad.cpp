/*
 * Follows the fingers that went down on the right half of the screen and reports their movement.
 * Each frame Update first brings fingerIds up to date, then sends one event per moved finger.
 */
#include "game/runner/TouchPad.h"

#include <algorithm>

#include "game/runner/InputExtension.h"
#include "kiln/core/Screen.h"
#include "kiln/input/Input.h"

namespace meltrun {

void TouchPad::DeclareFields(kiln::FieldTable<TouchPad>& f) {
    f.Add("filterPrefix", &TouchPad::filterPrefix);
}

void TouchPad::Update() {
    const std::vector<kiln::Touch>& touches = kiln::Input::touches();
    if (touches.empty()) return;
    const float half = static_cast<float>(kiln::Screen::width()) / 2.0f;
    for (const kiln::Touch& t : touches) {
        auto tracked = std::find_if(fingerIds.begin(), fingerIds.end(),
                                    [&](const kiln::Touch& f) { return f.fingerId == t.fingerId; });
        if (tracked == fingerIds.end()) {
            // Only the start counts: on a width of 1080 a touch must begin beyond 540, but may
            // then wander left.
            if (t.phase == kiln::TouchPhase::Began && t.position.x > half &&
                !InputExtension::Raycast(t.position, filterPrefix))
                fingerIds.push_back(t);
        } else if (t.phase == kiln::TouchPhase::Ended || t.phase == kiln::TouchPhase::Cancelled) {
            fingerIds.erase(tracked);
        } else {
            *tracked = t;
        }
    }
    // A new finger is stored as Began, so it sends nothing until it moves.
    for (const kiln::Touch& t : fingerIds)
        if (t.phase == kiln::TouchPhase::Moved) OnTouchPadValueChanged.Invoke(t.deltaPosition);
}

}  // namespace meltrun
