#pragma once
// Turns SDL events into input injections (InputSystem.h). The window backend calls
// Translate for every event from its PumpEvents:
//
//   SdlInput sdlInput;  // one per window; remembers which SDL finger is which finger id
//   while (SDL_PollEvent(&e)) {
//       sdlInput.Translate(e, world.GetService<InputSystem>(), SdlViewport::FromWindow(w));
//       ... quit, focus and resize handling stays with the backend ...
//   }
//
// What it translates:
//   left mouse button, mouse motion   finger 0 (the mouse acts as the first finger);
//                                     motion with the button up only moves the pointer
//   SDL_FINGERDOWN/MOTION/UP          fingers, given the smallest free finger ids;
//                                     SDL's normalised 0..1 coordinates scaled to pixels
//   SDL_KEYDOWN/UP                    keys by lower-case SDL key name ("space", "escape",
//                                     "a", "left shift", "return"); auto-repeats as
//                                     KeyRepeat (GetKeyRepeat), not as new presses
//   SDL_TEXTINPUT                     typed text
//   focus lost                        CancelAll (the event is still the backend's to handle)
// Mouse events SDL makes up from touches, and touches it makes up from the mouse, are
// dropped so one finger never counts twice.
//
// SDL's window coordinates have their origin top-left, y down; kiln's are pixels from the
// bottom-left, y up. A mouse position names a pixel and maps to that pixel's centre.
#include <string>
#include <vector>

union SDL_Event;
struct SDL_Window;

namespace kiln {

class InputSystem;

// Window size (what SDL's mouse coordinates are in) and drawable size in pixels (what
// kiln's screen coordinates are in); they differ on high-density displays.
struct SdlViewport {
    int windowWidth = 1, windowHeight = 1;
    int pixelWidth = 1, pixelHeight = 1;

    static SdlViewport FromWindow(SDL_Window* window);
    // Window and drawable both the size of kiln::Screen.
    static SdlViewport FromScreen();
};

class SdlInput {
  public:
    // Injects what `event` means into `input`. Returns true if it was an input event.
    bool Translate(const SDL_Event& event, InputSystem& input, const SdlViewport& viewport);
    bool Translate(const SDL_Event& event, InputSystem& input) {
        return Translate(event, input, SdlViewport::FromScreen());
    }

    // "space", "a", "left shift"; empty for keys SDL has no name for.
    static std::string KeyName(int sdlKeycode);

  private:
    struct Finger {
        bool mouse;
        long long touchId, sdlFingerId;
        int id;
    };
    Finger* Find(bool mouse, long long touchId, long long sdlFingerId);
    int FreeId() const;
    void Release(const Finger* finger);

    std::vector<Finger> fingers_;
};

}  // namespace kiln
