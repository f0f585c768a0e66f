#pragma once
// The bot's one finger on the screen. Everything it does goes into the world's input queue
// as a person's touch would (press, drag, lift, tap on a UI element), so the game cannot
// tell it from a player and --record writes it down like any other input.
#include <string>
#include <string_view>

#include "kiln/core/Math.h"

namespace kiln {
class InputSystem;
}

namespace meltrun {

class BotFinger {
  public:
    explicit BotFinger(kiln::InputSystem& input) : input_(input) {}

    bool isDown() const { return down_; }
    const kiln::Vector2& position() const { return position_; }

    void Press(kiln::Vector2 at);
    void MoveTo(kiln::Vector2 at);
    void Lift();
    // Presses and releases at the centre of "<PanelClass>/<child path>"; false (nothing
    // pressed) when that element is not on screen.
    bool Tap(std::string_view target);

  private:
    kiln::InputSystem& input_;
    bool down_ = false;
    kiln::Vector2 position_{0, 0};
};

}  // namespace meltrun
