/*
 * Checks sequences, which place tweens, callbacks and pauses on one shared timeline. A tween put
 * into a sequence stops running by itself: the sequence moves it, counts as one active tween and
 * is the thing to kill or complete. The tests step a World by fixed frames of 1/60 s and compare
 * positions and frame numbers with values worked out by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kiln/core/Log.h"
#include "kiln/core/World.h"
#include "kiln/tween/Tweens.h"

using namespace kiln;

namespace {
constexpr double kFrame = 1.0 / 60.0;
}  // namespace

TEST(Sequence, AppendInsertCallbackAndIntervalTiming) {
    World world;
    Transform* t = world.CreateGameObject("t")->transform();
    std::vector<long long> calls;
    long long completedAt = -1;
    // The timeline: x goes to 1 from 0 to 0.5 s and to 2 from 0.5 to 1.0 s, the scale runs from
    // 0.25 to 0.75 s, the callback sits at 1.0 s and the interval extends the end to 1.5 s.
    Sequence seq = tween::NewSequence()
                       .Append(tween::DOMoveX(t, 1.0f, 0.5).SetEase(Ease::Linear))
                       .Append(tween::DOMoveX(t, 2.0f, 0.5).SetEase(Ease::Linear))
                       .Insert(0.25, tween::DOScaleX(t, 3.0f, 0.5).SetEase(Ease::Linear))
                       .AppendCallback([&] { calls.push_back(world.time().frameCount); })
                       .AppendInterval(0.5)
                       .OnComplete([&] { completedAt = world.time().frameCount; });
    EXPECT_DOUBLE_EQ(seq.Duration(), 1.5);
    EXPECT_EQ(tween::ActiveCount(), 1u) << "its tweens no longer run on their own";

    // Sequences run linear, whatever the default ease.
    struct Expect {
        int frame;
        float x, scale;
    };
    // Frame 30 is 0.5 s: the first move is done, and the scale is 0.25 s into its 0.5 s, half way
    // from 1 to 3.
    const Expect table[] = {
        {15, 0.5f, 1.0f}, {30, 1.0f, 2.0f}, {45, 1.5f, 3.0f}, {60, 2.0f, 3.0f}, {75, 2.0f, 3.0f}};
    int frame = 0;
    for (const Expect& e : table) {
        world.StepFrames(e.frame - frame, kFrame);
        frame = e.frame;
        EXPECT_NEAR(t->position().x, e.x, 1e-4f) << "frame " << e.frame;
        EXPECT_NEAR(t->localScale().x, e.scale, 1e-4f) << "frame " << e.frame;
    }
    EXPECT_EQ(calls, (std::vector<long long>{60}));
    world.StepFrames(15, kFrame);
    EXPECT_EQ(completedAt, 90);
    EXPECT_FALSE(seq.IsActive());
}

TEST(Sequence, OneLongFrameAppliesEverythingInOrder) {
    World world;
    Transform* t = world.CreateGameObject("t")->transform();
    int calls = 0;
    tween::NewSequence()
        .Append(tween::DOMoveX(t, 1.0f, 0.5))
        .Join(tween::DOMoveY(t, 4.0f, 0.25))
        .Append(tween::DOMoveX(t, 2.0f, 0.5))
        .InsertCallback(0.3, [&] { ++calls; })
        .InsertCallback(0.0, [&] { ++calls; });
    // Lets the 5 s step through whole, so that the entire timeline falls into one frame.
    world.time().maximumDeltaTime = 10;
    world.Step(5.0);
    // Both x moves end in this frame; applied in the wrong order they would leave x at 1.
    EXPECT_EQ(t->position(), Vector3(2, 4, 0));
    EXPECT_EQ(calls, 2);
}

TEST(Sequence, RestartLoopsReplayAndYoyoReturns) {
    World world;
    Transform* a = world.CreateGameObject("a")->transform();
    Transform* b = world.CreateGameObject("b")->transform();
    int calls = 0;
    tween::NewSequence()
        .Append(tween::DOMoveX(a, 1.0f, 0.25).SetEase(Ease::Linear))
        .AppendCallback([&] { ++calls; })
        .Append(tween::DOMoveX(a, 3.0f, 0.25).SetEase(Ease::Linear))
        .SetLoops(2);
    tween::NewSequence()
        .Append(tween::DOMoveX(b, 1.0f, 0.25).SetEase(Ease::Linear))
        .Append(tween::DOMoveX(b, 3.0f, 0.25).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo);
    world.StepFrames(36, kFrame);  // 0.6 s: 0.1 s into the second loop
    // 0.1 s into the 0.25 s move from 0 to 1 gives 0.4.
    EXPECT_NEAR(a->position().x, 0.4f, 1e-3f) << "rewound to the start, then replayed";
    // 0.1 s back from the end is 0.15 s into the second move, 0.6 of the way from 1 to 3: 2.2.
    EXPECT_NEAR(b->position().x, 2.2f, 1e-3f) << "played back from the end";
    world.StepFrames(24, kFrame);
    EXPECT_EQ(a->position().x, 3.0f);
    EXPECT_EQ(b->position().x, 0.0f);
    EXPECT_EQ(calls, 2);
}

TEST(Sequence, DestroyedTargetsAreSkippedAndTheSequenceEnds) {
    World world;
    Transform* gone = world.CreateGameObject("gone")->transform();
    Transform* kept = world.CreateGameObject("kept")->transform();
    int done = 0;
    tween::NewSequence()
        .Append(tween::DOMoveX(gone, 1.0f, 0.5).OnComplete([&done, gone] {
            done += gone->childCount() + 100;  // would read freed memory
        }))
        .Join(tween::DOMoveX(kept, 1.0f, 0.5))
        .OnComplete([&] { ++done; });
    world.StepFrames(10, kFrame);
    // Frees the object at once, in the middle of its tween, while the sequence still holds that
    // tween.
    world.DestroyImmediate(gone->gameObject());
    world.StepFrames(30, kFrame);
    // Exactly 1 means that only the sequence's own callback ran; the inner one would have added
    // 100 or more.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(kept->position().x, 1.0f);
}

TEST(Sequence, KilledOrCompletedByItsTarget) {
    World world;
    Transform* t = world.CreateGameObject("t")->transform();
    int owner = 0, done = 0;
    tween::NewSequence()
        .Append(tween::DOMoveX(t, 1.0f, 0.5))
        .Append(tween::DOMoveX(t, 2.0f, 0.5))
        .SetTarget(&owner)
        .OnComplete([&] { ++done; });
    world.StepFrames(5, kFrame);
    EXPECT_EQ(tween::Kill(t), 0u) << "the sequence's tweens are reached through it";
    EXPECT_EQ(tween::Complete(&owner), 1u);
    // Completing runs the whole timeline to its end, including the second move, which had not
    // begun.
    EXPECT_EQ(t->position().x, 2.0f);
    EXPECT_EQ(done, 1);
}

TEST(Sequence, MisuseIsRefusedWithAWarning) {
    World world;
    Transform* t = world.CreateGameObject("t")->transform();
    LogCapture capture;
    Tween running = tween::DOMoveX(t, 1.0f, 1.0);
    world.Step(kFrame);
    Tween fresh = tween::DOMoveY(t, 1.0f, 0.5);
    // The first Append is refused because the tween is already running, the last because the tween
    // is already part of this sequence. Only the middle one counts, so the duration is 0.5.
    Sequence seq = tween::NewSequence().Append(running).Append(fresh).Append(fresh);
    EXPECT_EQ(capture.Count("ignored"), 2u);
    EXPECT_DOUBLE_EQ(seq.Duration(), 0.5);
    world.Step(kFrame);
    // The step above started the sequence, and from then on its timeline is fixed.
    seq.Append(tween::DOMoveZ(t, 1.0f, 0.5));
    EXPECT_TRUE(capture.Contains("already started"));
    EXPECT_DOUBLE_EQ(seq.Duration(), 0.5);
}
