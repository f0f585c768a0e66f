/*
 * Turns the bot's gestures into pointer events, remembering whether the finger is down and where,
 * so that a press is closed by a release before the next one begins.
 */
#include "game/bot/BotFinger.h"

#include "game/core/UiClickPoint.h"
#include "kiln/input/InputSystem.h"

namespace meltrun {

void BotFinger::Press(kiln::Vector2 at) {
    if (down_) Lift();
    input_.PointerDown(at);
    down_ = true;
    position_ = at;
}

void BotFinger::MoveTo(kiln::Vector2 at) {
    if (!down_ || at == position_) return;
    input_.PointerMove(at);
    position_ = at;
}

void BotFinger::Lift() {
    if (!down_) return;
    input_.PointerUp(position_);
    down_ = false;
}

bool BotFinger::Tap(std::string_view target) {
    kiln::Vector2 at;
    std::string why;
    // The lookup comes before the lift, so a target that is not found leaves a drag in progress
    // untouched.
    if (!FindUiClickPoint(target, at, why)) return false;
    Lift();
    input_.PointerDown(at);
    input_.PointerUp(at);
    position_ = at;
    return true;
}

}  // namespace meltrun
