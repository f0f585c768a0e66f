#pragma once
// Device haptics. On the desktop each feedback is a log line, plus a rumble on the first
// haptic device SDL finds, if there is one.
#include <string>

namespace kiln {

enum class HapticFeedback {
    Warning,
    Failure,
    Success,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    Default,
    Vibrate,
    Selection,
};

class Haptics {
  public:
    static void Play(HapticFeedback feedback);
    static const char* Name(HapticFeedback feedback);
    // Feedbacks played so far (for tests).
    static int playedCount();
    static void ResetForTests();
};

}  // namespace kiln
