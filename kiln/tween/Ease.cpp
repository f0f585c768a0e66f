/*
 * Maps linear progress to eased progress. Evaluate pins both ends and passes what lies strictly
 * between them to Curve, which picks the formula; the polynomial curves share one power helper and
 * the bounce variants are reflections of a single function. The default ease is one variable for
 * the whole process. TweenManager::Create copies it into a new tween, so changing it leaves
 * existing tweens as they are.
 */
#include "kiln/tween/Ease.h"

#include <cmath>

namespace kiln {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;  // overshoot of about 10%
Ease g_defaultEase = Ease::OutQuad;

// Repeated multiplication; the callers here pass n from 2 to 5, and n = 0 would give 1.
float Power(float t, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i)
        r *= t;
    return r;
}
float InPow(float t, int n) {
    return Power(t, n);
}
// The In curve turned about the centre: with n = 2, t = 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
float OutPow(float t, int n) {
    return 1 - Power(1 - t, n);
}
// Two half-size copies that meet at 0.5. With n = 2, t = 0.25 gives 0.125 and t = 0.75 gives
// 0.875.
float InOutPow(float t, int n) {
    return t < 0.5f ? Power(2 * t, n) / 2 : 1 - Power(2 - 2 * t, n) / 2;
}

// Four arcs of the same parabola. Subtracting an arc's centre from t puts its lowest point at
// zero, and the added constant is the height of that point. Neighbouring arcs meet at 1: at t = 2
// / d the second gives 0.25 + 0.75 and the third 0.0625 + 0.9375.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Expects t strictly between 0 and 1, which Evaluate ensures; the square roots below rely on it to
// stay real.
float Curve(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return (1 - std::cos(kPi * t)) / 2;
        case Ease::InQuad:
            return InPow(t, 2);
        case Ease::OutQuad:
            return OutPow(t, 2);
        case Ease::InOutQuad:
            return InOutPow(t, 2);
        case Ease::InCubic:
            return InPow(t, 3);
        case Ease::OutCubic:
            return OutPow(t, 3);
        case Ease::InOutCubic:
            return InOutPow(t, 3);
        case Ease::InQuart:
            return InPow(t, 4);
        case Ease::OutQuart:
            return OutPow(t, 4);
        case Ease::InOutQuart:
            return InOutPow(t, 4);
        case Ease::InQuint:
            return InPow(t, 5);
        case Ease::OutQuint:
            return OutPow(t, 5);
        case Ease::InOutQuint:
            return InOutPow(t, 5);
        // Would start at 2^-10, about 0.001, rather than 0, which is why the ends are handled
        // before the switch.
        case Ease::InExpo:
            return std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo:
            return 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2
                            : (2 - std::pow(2.0f, 10 - 20 * t)) / 2;
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - (2 - 2 * t) * (2 - 2 * t)) + 1) / 2;
        // The squared term wins early on, so the curve first dips below 0: t = 0.5 gives about
        // -0.088.
        case Ease::InBack:
            return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            const float u = t - 1;
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        // u runs from 0 to 2. At u = 1 both branches give 0.5, whatever c is, so the halves join.
        case Ease::InOutBack: {
            constexpr float c = kBack * 1.525f;
            const float u = 2 * t;
            return t < 0.5f ? u * u * ((c + 1) * u - c) / 2
                            : ((u - 2) * (u - 2) * ((c + 1) * (u - 2) + c) + 2) / 2;
        }
        // The power doubles with each tenth of progress, while the sine repeats every 0.3 of t.
        case Ease::InElastic: {
            constexpr float c = 2 * kPi / 3;
            return -std::pow(2.0f, 10 * t - 10) * std::sin((10 * t - 10.75f) * c);
        }
        case Ease::OutElastic: {
            constexpr float c = 2 * kPi / 3;
            return std::pow(2.0f, -10 * t) * std::sin((10 * t - 0.75f) * c) + 1;
        }
        // Both halves share the sine s. It is -1 at t = 0.5, where both branches therefore give
        // 0.5.
        case Ease::InOutElastic: {
            constexpr float c = 2 * kPi / 4.5f;
            const float s = std::sin((20 * t - 11.125f) * c);
            return t < 0.5f ? -std::pow(2.0f, 20 * t - 10) * s / 2
                            : std::pow(2.0f, 10 - 20 * t) * s / 2 + 1;
        }
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
        // Count is not a curve; it and values outside the enum fall through to linear.
        case Ease::Count:
            break;
    }
    return t;
}

}  // namespace

// Input outside the range is clamped, so overshoot can appear only between the ends.
float Evaluate(Ease ease, float t) {
    // The formulas meet their endpoints only up to rounding; tweens must land exactly.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return Curve(ease, t);
}

const char* EaseName(Ease ease) {
    static const char* const kNames[] = {
        "Linear",     "InSine",    "OutSine",    "InOutSine",    "InQuad",   "OutQuad",
        "InOutQuad",  "InCubic",   "OutCubic",   "InOutCubic",   "InQuart",  "OutQuart",
        "InOutQuart", "InQuint",   "OutQuint",   "InOutQuint",   "InExpo",   "OutExpo",
        "InOutExpo",  "InCirc",    "OutCirc",    "InOutCirc",    "InBack",   "OutBack",
        "InOutBack",  "InElastic", "OutElastic", "InOutElastic", "InBounce", "OutBounce",
        "InOutBounce"};
    // Checks the number of names, not their order, which must follow the enum by hand.
    static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<size_t>(Ease::Count));
    // A negative value becomes huge when unsigned, so one comparison rejects both sides.
    const auto i = static_cast<size_t>(ease);
    return i < static_cast<size_t>(Ease::Count) ? kNames[i] : "?";
}

void SetDefaultEase(Ease ease) {
    if (ease != Ease::Count) g_defaultEase = ease;
}
Ease DefaultEase() {
    return g_defaultEase;
}

}  // namespace kiln
