#pragma once
// Turns touch beginnings and endings into gestures: touch start, tap and double tap.
//
// A tap is a touch released within tapMaxDuration of its press that never wandered more
// than tapMaxTravel from where it started. Taps chain: a touch that begins within
// doubleTapMaxInterval of the previous tap's release, and within doubleTapMaxDistance of
// it, carries the next tap count; every second tap of a chain is also a double tap. A
// touch that is not a tap (held, dragged or cancelled) breaks the chain.
#include <vector>

#include "kiln/input/InputTypes.h"

namespace kiln {

class GestureDetector {
  public:
    GestureSettings& settings() { return settings_; }
    const GestureSettings& settings() const { return settings_; }

    // Sets touch.tapCount and emits TouchStart.
    void OnBegan(Touch& touch, double now, std::vector<Gesture>& out);
    // Emits Tap (and DoubleTap) if the touch was a tap.
    void OnEnded(const Touch& touch, double now, bool cancelled, std::vector<Gesture>& out);
    void Reset() { hasLastTap_ = false; }

  private:
    GestureSettings settings_;
    bool hasLastTap_ = false;
    double lastTapTime_ = 0;
    Vector2 lastTapPosition_{0, 0};
    int lastTapCount_ = 0;
};

}  // namespace kiln
