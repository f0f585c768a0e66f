#pragma once
// Plain value types of the input module: touches, the primary pointer and gestures.
// Positions are screen pixels with the origin at the bottom-left corner, y up (Screen.h).
#include <string>

#include "kiln/core/Math.h"

namespace kiln {

enum class TouchPhase {
    Began,       // the finger touched down this frame
    Moved,       // held, and its position changed since the last frame
    Stationary,  // held, same position as the last frame
    Ended,       // lifted this frame; gone from the list next frame
    Cancelled,   // the platform took it away (focus lost); gone next frame
};

const char* ToString(TouchPhase phase);

struct Touch {
    int fingerId = 0;  // stable while the finger is down; the mouse is finger 0
    Vector2 position{0, 0};
    Vector2 deltaPosition{0, 0};  // movement since the last frame (zero on Began)
    Vector2 startPosition{0, 0};
    TouchPhase phase = TouchPhase::Began;
    // 1 for a lone touch; n when this touch began soon after, and close to, the (n-1)th
    // tap of a run of quick taps (see GestureSettings).
    int tapCount = 1;
    double startTime = 0;  // unscaled game time when it began
    float maxTravel = 0;   // farthest distance from startPosition so far
};

// The primary pointer: the mouse, or the first finger to touch down while the pointer is
// up. It stays with that finger until it lifts; other fingers never take over mid-press,
// so the pointer does not jump (the next finger to touch down after that becomes it).
struct PointerState {
    Vector2 position{0, 0};  // last known position, kept after release (and on hover)
    bool held = false;       // down now
    bool pressed = false;    // went down this frame
    bool released = false;   // went up (or was cancelled) this frame
    int fingerId = -1;       // the finger it follows while held, -1 otherwise
};

enum class GestureType {
    TouchStart,  // any finger touched down
    Tap,         // a finger went down and up quickly without moving far
    DoubleTap,   // a tap that completes a pair (tap counts 2, 4, 6, ...)
};

const char* ToString(GestureType type);

struct Gesture {
    GestureType type = GestureType::TouchStart;
    int fingerId = 0;
    Vector2 position{0, 0};
    int tapCount = 1;
};

// Tap recognition thresholds. Times are unscaled seconds. Distances are density-independent
// pixels (one is a pixel at 160 dpi, Screen::dpi()), so a tap needs the same finger
// steadiness on a dense phone screen as on a desktop window.
struct GestureSettings {
    double tapMaxDuration = 0.3;         // press to release
    float tapMaxTravel = 20.0f;          // farthest the finger may wander during a tap
    double doubleTapMaxInterval = 0.3;   // previous tap's release to this press
    float doubleTapMaxDistance = 50.0f;  // between the two taps' positions
};

}  // namespace kiln
