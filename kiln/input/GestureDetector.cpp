/*
 * Classifies a finger's release against its own press and the tap before it. OnBegan decides the
 * tap count that OnEnded later reports, so both must be given the same touch, with its startTime
 * and maxTravel kept up to date by the caller.
 */
#include "kiln/input/GestureDetector.h"

#include "kiln/core/Screen.h"

namespace kiln {

namespace {

// Density-independent pixels to screen pixels.
float Dp(float dp) {
    // At 160 dpi one dp is one pixel; at 320 dpi a limit of 10 dp becomes 20 pixels.
    return dp * Screen::dpi() / 160.0f;
}

}  // namespace

void GestureDetector::OnBegan(Touch& touch, double now, std::vector<Gesture>& out) {
    const bool chained =
        hasLastTap_ && now - lastTapTime_ <= settings_.doubleTapMaxInterval &&
        glm::distance(touch.position, lastTapPosition_) <= Dp(settings_.doubleTapMaxDistance);
    touch.tapCount = chained ? lastTapCount_ + 1 : 1;
    out.push_back({GestureType::TouchStart, touch.fingerId, touch.position, touch.tapCount});
}

void GestureDetector::OnEnded(const Touch& touch, double now, bool cancelled,
                              std::vector<Gesture>& out) {
    const bool isTap = !cancelled && now - touch.startTime <= settings_.tapMaxDuration &&
                       touch.maxTravel <= Dp(settings_.tapMaxTravel);
    if (!isTap) {
        hasLastTap_ = false;
        return;
    }
    hasLastTap_ = true;
    lastTapTime_ = now;
    lastTapPosition_ = touch.position;
    lastTapCount_ = touch.tapCount;
    out.push_back({GestureType::Tap, touch.fingerId, touch.position, touch.tapCount});
    // Counts 2, 4 and 6 of a chain report a double tap, after the Tap of the same release.
    if (touch.tapCount % 2 == 0)
        out.push_back({GestureType::DoubleTap, touch.fingerId, touch.position, touch.tapCount});
}

}  // namespace kiln
