#pragma once
// Input: what the player is doing this frame, read by game code from anywhere.
//
// The state belongs to the current World (World::Current()) and is rebuilt once per frame
// in FramePhase::Input, before any Start or Update, from the events that the platform,
// an input script or a test injected (InputSystem.h). Without a current world every
// query reads as "nothing happening".
//
//   if (Input::pointerPressed()) StartDrag(Input::pointerPosition());
//   for (const Touch& t : Input::touches()) ...
//   if (Input::GetKeyDown("escape")) Pause();
//   if (Input::HasGesture(GestureType::DoubleTap)) Boost();
//   int id = Input::Subscribe(GestureType::Tap, [](const Gesture& g) { ... });
//
// Positions are pixels, origin bottom-left, y up (kiln/core/Screen.h).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kiln/input/InputTypes.h"

namespace kiln {

class InputSystem;

class Input {
  public:
    // The primary pointer (the mouse, or the first finger): see PointerState.
    static Vector2 pointerPosition();
    static bool pointerHeld();
    static bool pointerPressed();   // went down this frame
    static bool pointerReleased();  // went up this frame
    static const PointerState& pointer();

    // Every finger that is down, or lifted this frame, in the order they touched down.
    static const std::vector<Touch>& touches();
    static int touchCount();
    // The touch of `fingerId`, or null.
    static const Touch* FindTouch(int fingerId);

    // Keys by name, case-insensitive ("space", "escape", "a", "left shift", "return").
    static bool GetKey(std::string_view name);      // held
    static bool GetKeyDown(std::string_view name);  // pressed this frame
    static bool GetKeyUp(std::string_view name);    // released this frame
    // Pressed this frame or auto-repeated while held (text fields: backspace, arrows).
    static bool GetKeyRepeat(std::string_view name);
    static bool anyKey();
    static bool anyKeyDown();

    // UTF-8 text typed this frame (for input fields); empty most frames.
    static const std::string& inputString();

    // Gestures recognised this frame, in order (see GestureDetector.h for the rules).
    static const std::vector<Gesture>& gestures();
    static bool HasGesture(GestureType type);
    static bool touchStarted() { return HasGesture(GestureType::TouchStart); }
    static bool tapped() { return HasGesture(GestureType::Tap); }
    static bool doubleTapped() { return HasGesture(GestureType::DoubleTap); }

    // Gesture events on the current world, called in its Input phase. 0 without a world.
    static int Subscribe(GestureType type, std::function<void(const Gesture&)> fn);
    static void Unsubscribe(int id);

    // The current world's input (created on first use), or null without a world.
    static InputSystem* system();
};

}  // namespace kiln
