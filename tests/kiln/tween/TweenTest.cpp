/*
 * Checks single tweens in a stepped World: timing, easing, loops, control by target, and above all
 * what happens when a target, a component or the World goes away. Within a frame, component
 * updates come before the tween pass, so a value written by a tween is seen by Update one frame
 * later. Most tests use linear easing and frames of 1/60 s, so that expected values can be worked
 * out from the frame count. Callbacks write into local variables, which shows whether, when and
 * how often they ran.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kiln/core/Log.h"
#include "kiln/core/World.h"
#include "kiln/routine/RoutineScheduler.h"
#include "kiln/tween/TweenManager.h"
#include "kiln/tween/Tweens.h"
#include "kiln/tween/WaitForTween.h"

using namespace kiln;

namespace {

constexpr double kFrame = 1.0 / 60.0;

Transform* MakeObject(World& world, const char* name = "obj") {
    return world.CreateGameObject(name)->transform();
}

// Starts a tween from its Update, to check the frame it begins on.
struct Starter : Component {
    std::vector<float>* xs = nullptr;
    bool started = false;
    void Update() override {
        if (!started) {
            started = true;
            tween::DOMoveX(transform(), 1.0f, 2 * kFrame).SetEase(Ease::Linear);
        }
        // Runs before this frame's tween pass, so it records the position left by the frame
        // before.
        xs->push_back(transform()->position().x);
    }
};

// Scales up, waits for the tween in a routine, then records the frame.
struct Waiter : Component {
    long long resumedAt = -1;
    Routine Grow() {
        // The tween exists only as this argument. Its 0.5 s decide when the routine goes on, and
        // the frame number stored afterwards shows how long after the end that was.
        co_await WaitForCompletion(tween::DOScale(transform(), 2.0f, 0.5));
        resumedAt = world().time().frameCount;
    }
};

}  // namespace

TEST(Tween, MovesAndCompletesOnTheFrameItsTimeIsUp) {
    World world;
    Transform* t = MakeObject(world);
    int completions = 0;
    long long completedAt = -1;
    Tween tw = tween::DOMoveX(t, 3.0f, 0.5).SetEase(Ease::Linear).OnComplete([&] {
        ++completions;
        completedAt = world.time().frameCount;
    });
    // 15 frames are 0.25 s, half of the duration: x is half way from 0 to 3.
    world.StepFrames(15, kFrame);
    EXPECT_NEAR(t->position().x, 1.5f, 1e-4f);
    EXPECT_TRUE(tw.IsActive());
    world.StepFrames(15, kFrame);
    EXPECT_EQ(t->position().x, 3.0f) << "lands exactly on the end value";
    EXPECT_EQ(completedAt, 30) << "30 x 1/60 s sums to just under 0.5 s";
    world.StepFrames(5, kFrame);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_EQ(tween::ActiveCount(), 0u);
}

TEST(Tween, DefaultEaseIsOutQuadAndCanBeChanged) {
    World world;
    Transform* a = MakeObject(world, "a");
    Transform* b = MakeObject(world, "b");
    tween::DOMoveX(a, 1.0f, 1.0);
    SetDefaultEase(Ease::InQuad);
    tween::DOMoveX(b, 1.0f, 1.0);
    // Put back before the first frame runs. Each tween must therefore have taken the default when
    // it was made, not when it started: at half time OutQuad gives 0.75 and InQuad 0.25.
    SetDefaultEase(Ease::OutQuad);
    world.StepFrames(30, kFrame);
    EXPECT_NEAR(a->position().x, 0.75f, 1e-4f);
    EXPECT_NEAR(b->position().x, 0.25f, 1e-4f);
}

TEST(Tween, CreatedDuringAFrameStartsWithTheNext) {
    World world;
    std::vector<float> xs;
    auto* s = world.CreateGameObject("s")->AddComponent<Starter>();
    s->xs = &xs;
    world.StepFrames(4, kFrame);
    // Update sees the value of the previous frame's tween pass.
    EXPECT_EQ(xs, (std::vector<float>{0.0f, 0.0f, 0.5f, 1.0f}));
}

TEST(Tween, DelayReadsTheStartValueWhenItEnds) {
    World world;
    Transform* t = MakeObject(world);
    bool started = false;
    tween::DOLocalMoveY(t, 2.0f, 0.5).SetDelay(0.25).SetEase(Ease::Linear).OnStart([&] {
        started = true;
    });
    world.StepFrames(10, kFrame);
    EXPECT_FALSE(started);
    t->SetLocalPosition({5, 1, 7});  // moved during the delay
    world.StepFrames(5, kFrame);     // 0.25 s: starts
    EXPECT_TRUE(started);
    world.StepFrames(15, kFrame);
    // 15 of the 30 frames after the delay have run: half way from 1 to 2. Had the start been read
    // at creation, y would be half way from 0 and give 1.
    EXPECT_NEAR(t->localPosition().y, 1.5f, 1e-4f) << "from 1, where it was when it started";
    EXPECT_EQ(t->localPosition().x, 5.0f) << "one-axis tweens leave the other axes alone";
    world.StepFrames(15, kFrame);
    EXPECT_EQ(t->localPosition().y, 2.0f);
}

TEST(Tween, LoopsRestartYoyoAndForever) {
    World world;
    Transform* restart = MakeObject(world, "restart");
    Transform* yoyo = MakeObject(world, "yoyo");
    Transform* forever = MakeObject(world, "forever");
    int restartDone = 0, yoyoDone = 0;
    tween::DOMoveX(restart, 1.0f, 0.5).SetEase(Ease::Linear).SetLoops(2).OnComplete([&] {
        ++restartDone;
    });
    tween::DOMoveX(yoyo, 1.0f, 0.5)
        .SetEase(Ease::OutCubic)
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete([&] { ++yoyoDone; });
    // A loop count of -1 repeats without end, so this tween never completes by itself.
    Tween inf =
        tween::DOScaleX(forever, 2.0f, 0.5).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);

    world.StepFrames(45, kFrame);  // 0.75 s: half-way through the second loop
    EXPECT_NEAR(restart->position().x, 0.5f, 1e-4f);
    // The way back runs the same curve in reverse: OutCubic at 0.5 is 0.875. Easing the return
    // afresh would give 1 - 0.875 = 0.125 instead.
    EXPECT_NEAR(yoyo->position().x, Evaluate(Ease::OutCubic, 0.5f), 1e-4f) << "going back";
    EXPECT_NEAR(forever->localScale().x, 1.5f, 1e-4f);
    world.StepFrames(15, kFrame);
    EXPECT_EQ(restart->position().x, 1.0f);
    EXPECT_EQ(yoyo->position().x, 0.0f) << "a yoyo with an even count ends where it began";
    EXPECT_EQ(restartDone, 1);
    EXPECT_EQ(yoyoDone, 1);
    // By the end of this step 660 frames, 11 s, have run: 22 legs of 0.5 s, so the scale is back
    // at 1.
    world.StepFrames(600, kFrame);
    EXPECT_TRUE(inf.IsActive());
    EXPECT_NEAR(forever->localScale().x, 1.0f, 1e-3f);  // 10.5 s: an even number of legs
}

TEST(Tween, KillCompletePauseAndPlayByTarget) {
    World world;
    Transform* a = MakeObject(world, "a");
    Transform* b = MakeObject(world, "b");
    int aDone = 0, bDone = 0, idDone = 0;
    float value = 0;
    const int key = 0;  // any address serves as an id
    tween::DOMoveX(a, 1.0f, 1.0).SetEase(Ease::Linear).OnComplete([&] { ++aDone; });
    tween::DOScaleY(a, 3.0f, 1.0).SetEase(Ease::Linear).OnComplete([&] { ++aDone; });
    tween::DOMoveX(b, 1.0f, 1.0).SetEase(Ease::Linear).OnComplete([&] { ++bDone; });
    // Reads and writes a plain variable through the two functions. There is no object to find this
    // tween by, so SetTarget gives it an id.
    tween::To([&] { return value; }, [&](float v) { value = v; }, 10.0f, 1.0)
        .SetEase(Ease::Linear)
        .SetTarget(&key)
        .OnComplete([&] { ++idDone; });
    world.StepFrames(30, kFrame);

    EXPECT_TRUE(tween::IsTweening(a));
    // The result is the number of tweens reached: both the move and the scale of a.
    EXPECT_EQ(tween::Kill(a), 2u);
    EXPECT_FALSE(tween::IsTweening(a));
    // Jumps to the end value and runs the callback at once, without waiting for a frame.
    EXPECT_EQ(tween::Complete(b), 1u);
    EXPECT_EQ(b->position().x, 1.0f);
    EXPECT_EQ(bDone, 1);
    EXPECT_EQ(tween::Pause(&key), 1u);
    world.StepFrames(30, kFrame);
    EXPECT_NEAR(a->position().x, 0.5f, 1e-4f) << "killed where it was";
    EXPECT_EQ(aDone, 0) << "killing does not complete";
    // Paused after 30 of 60 frames, so the value stands at half of 10. The 30 frames after Play
    // then finish it.
    EXPECT_NEAR(value, 5.0f, 1e-3f) << "paused";
    EXPECT_EQ(tween::Play(&key), 1u);
    world.StepFrames(30, kFrame);
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(idDone, 1);
    EXPECT_EQ(tween::ActiveCount(), 0u);
}

TEST(Tween, CompletingInsideCallbacksAndRekillingIsSafe) {
    World world;
    Transform* t = MakeObject(world);
    int done = 0;
    Tween tw = tween::DOMoveX(t, 1.0f, 1.0).OnComplete([&] {
        ++done;
        // Comes before the new tween is made, so it cannot end that one; it meets just the tween
        // whose callback is running.
        tween::Complete(t);  // re-entrant: already completing
        tween::DOMoveX(t, 0.0f, 0.5);
    });
    // The first call does the work. The second call and the Kill find an ended tween and must
    // leave both the count and the callback's new tween alone.
    tw.Complete();
    tw.Complete();
    tw.Kill();
    EXPECT_EQ(done, 1);
    // The new tween back to 0 has not had a frame yet.
    EXPECT_EQ(t->position().x, 1.0f);
    EXPECT_EQ(tween::ActiveCount(), 1u) << "the tween started by the callback lives on";
}

TEST(Tween, PunchReturnsExactlyToTheStart) {
    World world;
    Transform* t = MakeObject(world);
    Transform* soft = MakeObject(world, "soft");
    t->SetLocalScale({2, 2, 2});
    // Swings around the current scale of 2 by up to 1. Elasticity, the last argument, sets how far
    // it may swing to the other side.
    tween::DOPunchScale(t, {1, 1, 1}, 0.5, 5, 1.0f).SetEase(Ease::Linear);
    tween::DOPunchScale(soft, {1, 0, 0}, 0.5, 5, 0.0f).SetEase(Ease::Linear);
    // Start values outside the range the scales can reach, so the first frame replaces them.
    float highest = 0, lowest = 10, softLowest = 10;
    for (int i = 0; i < 30; ++i) {
        world.Step(kFrame);
        highest = std::max(highest, t->localScale().x);
        lowest = std::min(lowest, t->localScale().x);
        softLowest = std::min(softLowest, soft->localScale().x);
    }
    EXPECT_GT(highest, 2.7f);
    EXPECT_LT(lowest, 1.5f) << "elasticity 1 swings past the start";
    EXPECT_GE(softLowest, 1.0f) << "elasticity 0 never swings below the start";
    // Compared exactly, without tolerance: a small remainder would add up over repeated punches.
    EXPECT_EQ(t->localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(soft->localScale(), Vector3(1, 1, 1));
}

TEST(Tween, RotationsColourAndRelative) {
    World world;
    Transform* fast = MakeObject(world, "fast");
    Transform* spin = MakeObject(world, "spin");
    Transform* world_ = MakeObject(world, "world");
    Transform* rel = MakeObject(world, "rel");
    fast->SetLocalEulerAngles({0, 350, 0});
    rel->SetPosition({1, 2, 3});
    Color colour = Color::White();
    // From 350 to 10 degrees is 20 the short way, so a quarter of the time gives 355.
    tween::DOLocalRotate(fast, {0, 10, 0}, 1.0).SetEase(Ease::Linear);
    // This mode keeps full turns: 720 degrees in 1 s are 180 after 0.25 s. The short way would see
    // no difference between 0 and 720.
    tween::DOLocalRotate(spin, {0, 720, 0}, 1.0, tween::RotateMode::FastBeyond360)
        .SetEase(Ease::Linear);
    tween::DORotate(world_, Vector3{0, 90, 0}, 1.0);
    // Relative makes the end value an offset: (1, 2, 3) plus (1, 1, 1) ends at (2, 3, 4).
    tween::DOMove(rel, {1, 1, 1}, 1.0).SetRelative();
    tween::DOColor([&] { return colour; }, [&](Color c) { colour = c; }, Color::Red(), 1.0)
        .SetEase(Ease::Linear);
    // Both tweens share one variable, and each setter replaces the whole colour. The fade has to
    // put its alpha onto the colour as it is at that moment, or it would undo the other tween's
    // work.
    tween::DOFade([&] { return colour; }, [&](Color c) { colour = c; }, 0.0f, 1.0)
        .SetEase(Ease::Linear);

    world.StepFrames(15, kFrame);
    EXPECT_NEAR(fast->localEulerAngles().y, 355.0f, 1e-3f) << "the short way, through 0";
    EXPECT_NEAR(spin->localEulerAngles().y, 180.0f, 1e-3f);
    world.StepFrames(15, kFrame);
    EXPECT_NEAR(fast->localEulerAngles().y, 0.0f, 1e-3f);
    EXPECT_NEAR(colour.g, 0.5f, 1e-3f);
    EXPECT_NEAR(colour.r, 1.0f, 1e-6f);
    EXPECT_NEAR(colour.a, 0.5f, 1e-3f) << "alpha fades alongside the colour";
    world.StepFrames(30, kFrame);
    EXPECT_NEAR(fast->localEulerAngles().y, 10.0f, 1e-3f);
    const Vector3 fwd = world_->forward();
    EXPECT_NEAR(fwd.x, 1.0f, 1e-5f);
    EXPECT_EQ(rel->position(), Vector3(2, 3, 4));
    EXPECT_EQ(colour, (Color{1, 0, 0, 0}));
}

TEST(Tween, ScaledTimeByDefaultRealTimeOnRequest) {
    World world;
    Transform* scaled = MakeObject(world, "scaled");
    Transform* real = MakeObject(world, "real");
    tween::DOMoveX(scaled, 1.0f, 0.5).SetEase(Ease::Linear);
    tween::DOMoveX(real, 1.0f, 0.5).SetEase(Ease::Linear).SetUnscaledTime();
    world.time().timeScale = 0;
    world.StepFrames(30, kFrame);
    EXPECT_EQ(scaled->position().x, 0.0f);
    EXPECT_EQ(real->position().x, 1.0f);
    world.time().timeScale = 0.5;
    world.StepFrames(30, kFrame);
    // 30 frames at half speed are 0.25 s of scaled time, half of the duration. The frames at time
    // scale 0 added nothing.
    EXPECT_NEAR(scaled->position().x, 0.5f, 1e-4f);
}

TEST(Tween, DestroyedTargetEndsQuietly) {
    World world;
    Transform* t = MakeObject(world);
    int calls = 0;
    // Callbacks that would touch the freed transform if they ran.
    Tween tw = tween::DOMoveX(t, 1.0f, 1.0)
                   .OnUpdate([&calls, t] { calls += t->position().x >= 0 ? 1 : 0; })
                   .OnComplete([&calls, t] { calls += t->childCount() + 100; });
    world.StepFrames(10, kFrame);
    EXPECT_EQ(calls, 10);
    // Destruction is deferred, so the tween gets one more update in the coming frame: 10 calls
    // become 11. OnComplete would add 100 or more and is easy to tell apart.
    Destroy(t->gameObject());
    world.StepFrames(120, kFrame);
    EXPECT_EQ(calls, 11) << "the object lives until the end of the frame it was destroyed in";
    EXPECT_FALSE(tw.IsActive());
    EXPECT_EQ(tween::ActiveCount(), 0u);
    tw.Complete();  // harmless on a dead tween
    // The transform is gone, so it is passed as a bare address, which serves as an id and need not
    // be read.
    EXPECT_EQ(tween::Kill(static_cast<const void*>(t)), 0u);
}

TEST(Tween, DelayedCallAndWorldTeardownWithLiveTweens) {
    int called = 0;
    {
        World world;
        Transform* t = MakeObject(world);
        tween::DelayedCall(0.25, [&] { ++called; });
        tween::DOMoveX(t, 1.0f, 10.0).OnComplete([&] { ++called; });
        // 0.25 s are 15 frames: nothing after 14, the call on the next one.
        world.StepFrames(14, kFrame);
        EXPECT_EQ(called, 0);
        world.Step(kFrame);
        EXPECT_EQ(called, 1);
    }
    EXPECT_EQ(called, 1) << "a world going away completes nothing";
}

TEST(Tween, RoutinesCanWaitForATween) {
    World world;
    auto* w = world.CreateGameObject("w")->AddComponent<Waiter>();
    StartRoutine(w, w->Grow());
    world.StepFrames(30, kFrame);  // the tween completes in frame 30's tween pass
    EXPECT_EQ(w->resumedAt, -1);
    world.Step(kFrame);
    // The routine goes on in the frame after the one in which the tween ended, not in that same
    // frame.
    EXPECT_EQ(w->resumedAt, 31);
    EXPECT_EQ(w->transform()->localScale(), Vector3(2, 2, 2));
}

// A tween made in the memory an ended one left (the pool hands the block straight back)
// carries none of its settings, time, callbacks or target; and a destroyed target's tween
// never runs its callbacks again once its memory serves another tween.
TEST(Tween, ATweenInRecycledMemoryStartsClean) {
    World world;
    Transform* gone = MakeObject(world, "gone");
    Transform* kept = MakeObject(world, "kept");
    int oldCalls = 0;
    const void* oldState = nullptr;
    {
        // Sets nearly every option away from its default, so that anything left in the memory
        // would show in the new tween.
        Tween old = tween::DOMoveX(gone, 5.0f, 1.0)
                        .SetDelay(0.2)
                        .SetLoops(-1, LoopType::Yoyo)
                        .SetEase(Ease::Linear)
                        .SetUnscaledTime()
                        .OnStart([&] { ++oldCalls; })
                        .OnUpdate([&oldCalls, gone] { oldCalls += gone->childCount() + 1; })
                        .OnComplete([&] { oldCalls += 100; });
        world.StepFrames(30, kFrame);
        // Kept only to compare addresses later; it is not read through after the tween is gone.
        oldState = old.state().get();
        Destroy(gone->gameObject());
        world.Step(kFrame);  // the tween is dropped in the next tween pass
        world.Step(kFrame);
        EXPECT_FALSE(old.IsActive());
    }
    // Taken after the handle has left its scope. As long as old exists it holds on to the state,
    // and the block could not be reused.
    const int callsWhenDestroyed = oldCalls;

    world.time().timeScale = 0.5;  // the new tween runs on scaled time, as by default
    Tween fresh = tween::DOMoveX(kept, 2.0f, 0.5);
    // Without the same block, the checks below would pass without proving anything, so the test
    // stops here.
    ASSERT_EQ(fresh.state().get(), oldState) << "the pool should hand the block back";
    EXPECT_EQ(fresh.Elapsed(), 0.0);
    EXPECT_EQ(fresh.Duration(), 0.5);
    EXPECT_TRUE(tween::IsTweening(static_cast<const Object*>(kept)));
    // The old target must no longer lead to this memory, or killing by it would end the new tween.
    EXPECT_EQ(tween::Kill(static_cast<const void*>(gone)), 0u);
    world.StepFrames(30, kFrame);
    // Half a second of scaled time: half way, on the default (out-quad) curve.
    EXPECT_NEAR(kept->position().x, 2.0f * 0.75f, 1e-4f);
    world.StepFrames(30, kFrame);
    EXPECT_EQ(kept->position().x, 2.0f);
    EXPECT_FALSE(fresh.IsActive()) << "plays once: no loops carried over";
    EXPECT_EQ(oldCalls, callsWhenDestroyed);
}

// A field tween writes into its owner while the owner lives, and never after: destroying
// the component alone, or its whole object, ends it quietly.
TEST(Tween, FieldOfAComponentTweensUntilTheComponentGoes) {
    struct Holder : Component {
        float value = 0;
    };
    for (bool wholeObject : {false, true}) {
        SCOPED_TRACE(wholeObject ? "object destroyed" : "component destroyed");
        World world;
        auto* holder = world.CreateGameObject("h")->AddComponent<Holder>();
        int completions = 0;
        Tween tw =
            tween::To(holder, &holder->value, 2.0f, 0.5).SetEase(Ease::Linear).OnComplete([&] {
                ++completions;
            });
        EXPECT_TRUE(tween::IsTweening(static_cast<const Object*>(holder)));
        world.StepFrames(15, kFrame);
        // Half of the 0.5 s have passed, so the field is half way to 2. After the Destroy below,
        // the test does not touch holder again.
        EXPECT_NEAR(holder->value, 1.0f, 1e-4f);
        if (wholeObject)
            Destroy(holder->gameObject());
        else
            Destroy(holder);
        world.StepFrames(30, kFrame);
        EXPECT_FALSE(tw.IsActive());
        EXPECT_EQ(completions, 0);
    }
    World world;
    LogCapture capture;
    float loose = 0;
    // Without an owner nothing could tell when the field goes away, so the call is refused with a
    // log entry and returns an inactive tween.
    EXPECT_FALSE(tween::To(nullptr, &loose, 1.0f, 1.0).IsActive());
    EXPECT_TRUE(capture.Contains("no owner component or field"));
}
