#pragma once
// Easing curves: map a tween's linear progress t in [0, 1] to the eased progress.
// Every curve gives exactly 0 at t = 0 and exactly 1 at t = 1; back and elastic overshoot
// in between. New tweens take the project-wide default ease (out-quad unless changed with
// SetDefaultEase); sequences run linear unless given an ease.
#include <functional>

namespace kiln {

// clang-format off
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
    Count
};
// clang-format on

// A custom curve; it should map 0 to 0 and 1 to 1.
using EaseFunction = std::function<float(float)>;

float Evaluate(Ease ease, float t);
const char* EaseName(Ease ease);

void SetDefaultEase(Ease ease);
Ease DefaultEase();

}  // namespace kiln
