/*
 * Translates SDL events into InputSystem injection calls, converting coordinates to screen pixels
 * with a bottom-left origin. fingers_ remembers which small id each pressed mouse or touch was
 * given, so its moves and release reach the same finger; events must therefore be passed in the
 * order SDL delivers them. Translate returns true for the mouse, touch, key and text events it
 * recognises, even when it ignores them, and false for window events and the rest.
 */
#include "kiln/input/SdlInput.h"

#include <algorithm>
#include <cctype>

#include "kiln/core/Screen.h"
#include "kiln/core/SdlLibrary.h"
#include "kiln/input/InputSystem.h"

namespace kiln {

SdlViewport SdlViewport::FromWindow(SDL_Window* window) {
    // Screen sizes are the fallback for a null window. Otherwise both queries overwrite them, and
    // the clamps to 1 keep Translate from dividing by a zero window size.
    SdlViewport v = FromScreen();
    if (!window) return v;
    const SdlLibrary& sdl = SdlLibrary::Running();
    sdl.GetWindowSize(window, &v.windowWidth, &v.windowHeight);
    sdl.GetWindowSizeInPixels(window, &v.pixelWidth, &v.pixelHeight);
    v.windowWidth = std::max(v.windowWidth, 1);
    v.windowHeight = std::max(v.windowHeight, 1);
    v.pixelWidth = std::max(v.pixelWidth, 1);
    v.pixelHeight = std::max(v.pixelHeight, 1);
    return v;
}

SdlViewport SdlViewport::FromScreen() {
    return {Screen::width(), Screen::height(), Screen::width(), Screen::height()};
}

std::string SdlInput::KeyName(int sdlKeycode) {
    std::string name = SdlLibrary::Running().GetKeyName(static_cast<SDL_Keycode>(sdlKeycode));
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// The mouse matches on its flag alone. A touch needs both ids, because SDL finger ids are told
// apart per touch device. The result points into fingers_ and is invalid after an add or a
// Release.
SdlInput::Finger* SdlInput::Find(bool mouse, long long touchId, long long sdlFingerId) {
    for (Finger& f : fingers_)
        if (f.mouse == mouse && (mouse || (f.touchId == touchId && f.sdlFingerId == sdlFingerId)))
            return &f;
    return nullptr;
}

// Returns the lowest id not in use, shared by mouse and touches: with 0 and 1 down, releasing 0
// gives the next press 0 again. A mouse press while a touch holds 0 gets 1.
int SdlInput::FreeId() const {
    for (int id = 0;; ++id) {
        const bool used = std::any_of(fingers_.begin(), fingers_.end(),
                                      [id](const Finger& f) { return f.id == id; });
        if (!used) return id;
    }
}

void SdlInput::Release(const Finger* finger) {
    std::erase_if(fingers_, [finger](const Finger& f) { return &f == finger; });
}

bool SdlInput::Translate(const SDL_Event& event, InputSystem& input, const SdlViewport& v) {
    const float sx = static_cast<float>(v.pixelWidth) / static_cast<float>(v.windowWidth);
    const float sy = static_cast<float>(v.pixelHeight) / static_cast<float>(v.windowHeight);
    // A window pixel (top-left origin) to the centre of the screen pixel it covers.
    auto mouseAt = [&](int x, int y) {
        // For an 800x600 window with 1600x1200 pixels both scales are 2, so window pixel (0, 0)
        // maps to (0.5 * 2, 1200 - 0.5 * 2) = (1, 1199).
        return Vector2((static_cast<float>(x) + 0.5f) * sx,
                       static_cast<float>(v.pixelHeight) - (static_cast<float>(y) + 0.5f) * sy);
    };
    auto fingerAt = [&](float x, float y) {
        // SDL gives touch positions as fractions of the window, top down: y 0.25 with 1200 pixels
        // becomes 0.75 * 1200 = 900.
        return Vector2(x * static_cast<float>(v.pixelWidth),
                       (1.0f - y) * static_cast<float>(v.pixelHeight));
    };

    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& b = event.button;
            // SDL can synthesise mouse events from touches. The finger events already carry those,
            // so using both would press twice.
            if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) return true;
            Finger* f = Find(true, 0, 0);
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                if (f) return true;
                // FreeId runs while the new entry is still being built, so it sees just the
                // fingers already down.
                fingers_.push_back({true, 0, 0, FreeId()});
                input.PointerDown(mouseAt(b.x, b.y), fingers_.back().id);
            } else if (f) {
                // The id is read before Release, which erases the entry f points to. A button-up
                // with no tracked press, such as one following a focus loss, injects nothing.
                input.PointerUp(mouseAt(b.x, b.y), f->id);
                Release(f);
            }
            return true;
        }
        case SDL_MOUSEMOTION: {
            const SDL_MouseMotionEvent& m = event.motion;
            if (m.which == SDL_TOUCH_MOUSEID) return true;
            if (Finger* f = Find(true, 0, 0)) {
                input.PointerMove(mouseAt(m.x, m.y), f->id);
            } else {
                input.PointerHover(mouseAt(m.x, m.y));
            }
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& t = event.tfinger;
            // The reverse case: touch events that SDL synthesises from the mouse are left to the
            // mouse branch.
            if (t.touchId == SDL_MOUSE_TOUCHID) return true;
            Finger* f = Find(false, t.touchId, t.fingerId);
            const Vector2 at = fingerAt(t.x, t.y);
            if (event.type == SDL_FINGERDOWN) {
                if (f) return true;
                fingers_.push_back({false, t.touchId, t.fingerId, FreeId()});
                input.PointerDown(at, fingers_.back().id);
            } else if (!f) {
                return true;  // began before we were listening
            } else if (event.type == SDL_FINGERMOTION) {
                input.PointerMove(at, f->id);
            } else {
                input.PointerUp(at, f->id);
                Release(f);
            }
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const std::string name = KeyName(event.key.keysym.sym);
            if (name.empty()) return true;
            if (event.type == SDL_KEYDOWN && event.key.repeat) {
                input.KeyRepeat(name);
            } else if (event.type == SDL_KEYDOWN) {
                input.KeyDown(name);
            } else {
                input.KeyUp(name);
            }
            return true;
        }
        case SDL_TEXTINPUT:
            input.Text(event.text.text);
            return true;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                input.CancelAll();
                // Forgetting the fingers matches the cancel just queued: a touch that goes on
                // moving afterwards is ignored until it goes down again, a moving mouse hovers,
                // and ids start from 0.
                fingers_.clear();
            }
            return false;
        default:
            return false;
    }
}

}  // namespace kiln
