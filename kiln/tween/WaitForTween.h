#pragma once
// Waiting for a tween inside a routine:
//
//   co_await WaitForCompletion(tween::DOScale(transform(), 2.0f, 0.3));
//
// Resumes in the first Routines phase after the tween ended (completed, killed, or its
// target destroyed); routines run before tweens in a frame, so that is the frame after.
#include "kiln/routine/Routine.h"
#include "kiln/tween/Tween.h"

namespace kiln {

inline routine_detail::WaitAwaiter WaitForCompletion(Tween tween) {
    return WaitUntil([tween] { return !tween.IsActive(); });
}

}  // namespace kiln
