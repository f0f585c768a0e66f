/*
 * Checks the easing curves as pure functions of time, from 0 to 1. The loops walk the enum by
 * number, so they depend on its values running without gaps from Linear at 0 up to Count. The last
 * test changes the process-wide default curve and has to put it back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kiln/tween/Ease.h"

using namespace kiln;

namespace {
Ease At(int i) {
    return static_cast<Ease>(i);
}
constexpr int kEaseCount = static_cast<int>(Ease::Count);
}  // namespace

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndIsContinuousThere) {
    for (int i = 0; i < kEaseCount; ++i) {
        const Ease e = At(i);
        SCOPED_TRACE(EaseName(e));
        EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
        // The clamp at the ends must not hide a curve that misses them.
        EXPECT_NEAR(Evaluate(e, 1e-5f), 0.0f, 0.01f);
        EXPECT_NEAR(Evaluate(e, 1.0f - 1e-5f), 1.0f, 0.01f);
    }
}

TEST(Ease, FamiliesMirrorAndMeetHalfWay) {
    // Families are laid out In, Out, InOut after Linear.
    for (int i = 1; i + 2 < kEaseCount; i += 3) {
        const Ease in = At(i), out = At(i + 1), inOut = At(i + 2);
        SCOPED_TRACE(EaseName(in));
        for (float t : {0.1f, 0.25f, 0.4f, 0.7f, 0.9f}) {
            // Out is In turned around: OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375.
            EXPECT_NEAR(Evaluate(out, t), 1.0f - Evaluate(in, 1.0f - t), 1e-4f) << t;
            EXPECT_NEAR(Evaluate(inOut, t) + Evaluate(inOut, 1.0f - t), 1.0f, 1e-4f) << t;
        }
        EXPECT_NEAR(Evaluate(inOut, 0.5f), 0.5f, 1e-4f);
    }
}

TEST(Ease, KnownValues) {
    EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::InCubic, 0.5f), 0.125f);
    // The first half of InOutQuart is 8 * t^4: 8 / 256 = 0.03125.
    EXPECT_FLOAT_EQ(Evaluate(Ease::InOutQuart, 0.25f), 0.03125f);
    EXPECT_NEAR(Evaluate(Ease::OutSine, 0.5f), std::sqrt(0.5f), 1e-6f);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.6f), 1.0f) << "back overshoots";
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.0f);
    EXPECT_NEAR(Evaluate(Ease::OutBounce, 1.0f / 2.75f), 1.0f, 1e-5f) << "first bounce lands";
}

TEST(Ease, ProjectDefaultIsOutQuadAndSettable) {
    EXPECT_EQ(DefaultEase(), Ease::OutQuad);
    SetDefaultEase(Ease::InOutSine);
    EXPECT_EQ(DefaultEase(), Ease::InOutSine);
    // Tweens made by later tests without an ease of their own count on OutQuad.
    SetDefaultEase(Ease::OutQuad);
}
