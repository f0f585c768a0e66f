/*
 * Checks when routines resume, what stops them and what happens to their memory, using coroutines
 * on components in a World that is stepped by hand. StartRoutine runs a routine at once up to its
 * first wait, and the rest runs inside later World steps. Most routines here log their name with
 * the frame number, so comparing the log with an exact list checks both order and timing. Other
 * tests count destroyed locals, or compare frame addresses to prove that memory was reused before
 * checking that nothing leaked from its previous user.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "kiln/core/Log.h"
#include "kiln/core/World.h"
#include "kiln/routine/RestartableRoutine.h"
#include "kiln/routine/RoutineScheduler.h"

using namespace kiln;

namespace {

constexpr double kFrame60 = 1.0 / 60.0;

// Records the frame on which each step of its routines ran.
struct Host : Component {
    std::vector<std::string> log;
    // Frame 0 is a valid time, so -1 means that the wait has not ended yet.
    long long resumedAt = -1;
    bool flag = false;

    void Mark(const std::string& what) {
        // The frame count is 0 until the first step, so an entry ending in "@0" was written inside
        // StartRoutine itself.
        log.push_back(what + "@" + std::to_string(world().time().frameCount));
    }

    Routine WaitGame(double seconds) {
        co_await WaitForSeconds(seconds);
        resumedAt = world().time().frameCount;
    }
    Routine WaitReal(double ms) {
        co_await WaitForRealMilliseconds(ms);
        resumedAt = world().time().frameCount;
    }
    Routine Frames() {
        Mark("begin");
        co_await NextFrame();
        Mark("next");
        co_await WaitFrames(3);
        Mark("plus3");
    }
    Routine Until() {
        // The lambda lives in the coroutine frame while the wait lasts, but it holds a bare
        // pointer to this host. The member routines do the same, which is why a routine must not
        // run again once its owner is gone.
        co_await WaitUntil([this] { return flag; });
        Mark("flag");
    }
    // The name is taken by value so that it is stored in the coroutine frame. A reference would
    // dangle after the first wait, because callers pass a temporary string.
    Routine Forever(std::string name) {
        for (;;) {
            Mark(name);
            co_await NextFrame();
        }
    }
    Routine Child(int n) {
        for (int i = 0; i < n; ++i) {
            Mark("child" + std::to_string(i));
            co_await NextFrame();
        }
    }
    Routine Parent() {
        Mark("parent-begin");
        co_await Child(2);
        Mark("parent-after");
    }
    Routine Throwing() {
        // Waiting a frame first makes the exception come out of a resume during a step, not out of
        // StartRoutine.
        co_await NextFrame();
        throw std::runtime_error("boom");
    }
    Routine CatchesChild() {
        try {
            co_await Throwing();
        } catch (const std::exception& e) {
            Mark(std::string("caught ") + e.what());
        }
    }
    // Waits until its predicate has been asked `checks` times, then for `seconds`.
    Routine Timed(std::string name, int* asked, int checks, double seconds) {
        Mark(name + "-begin");
        // With checks at 0 the first question already answers true; with 1000 the first thousand
        // answer false. The counter belongs to the caller, so a test can see whether a stopped
        // routine's predicate is still being asked.
        co_await WaitUntil([asked, checks] { return ++*asked > checks; });
        co_await WaitForSeconds(seconds);
        Mark(name + "-end");
    }
    Routine CountFrames(int* runs) {
        for (;;) {
            ++*runs;
            co_await NextFrame();
        }
    }
    Routine StopsItself() {
        Mark("before");
        // Destroying a coroutine that is not suspended is undefined behaviour, so a stop from
        // inside can't tear the frame down here. The body runs on to its next co_await and is not
        // resumed from there.
        StopAllRoutines(this);
        co_await NextFrame();
        Mark("after");
    }
};

enum class ShortWait { NextFrame, UntilAlreadyTrue, ZeroSeconds };

// Started in Update: even the shortest wait must land after the next frame's Updates.
struct UpdateStarter : Component {
    std::vector<std::string>* log = nullptr;
    ShortWait wait = ShortWait::NextFrame;
    bool started = false;
    void Update() override {
        log->push_back("update@" + std::to_string(world().time().frameCount));
        if (!started) {
            // Set before the start, since StartRoutine runs the routine's first part immediately,
            // inside this Update.
            started = true;
            StartRoutine(this, Run(log, wait));
        }
    }
    Routine Run(std::vector<std::string>* out, ShortWait kind) {
        World& w = world();
        switch (kind) {
            case ShortWait::NextFrame:
                co_await NextFrame();
                break;
            case ShortWait::UntilAlreadyTrue:
                co_await WaitUntil([] { return true; });
                break;
            case ShortWait::ZeroSeconds:
                co_await WaitForSeconds(0);
                break;
        }
        out->push_back("routine@" + std::to_string(w.time().frameCount));
    }
};

// A local whose destructor tells whether the frame was torn down.
struct Sentinel {
    int* destroyed;
    ~Sentinel() { ++*destroyed; }
};
// The loop has no exit, so the sentinel's destructor can run only when the suspended frame is
// destroyed. This is a free function: its only tie to an owner is the component passed to
// StartRoutine.
Routine HoldSentinel(int* destroyed) {
    Sentinel s{destroyed};
    for (;;)
        co_await NextFrame();
}

Host* MakeHost(World& world, const char* name = "host") {
    return world.CreateGameObject(name)->AddComponent<Host>();
}

}  // namespace

TEST(Routine, GameSecondsResumeOnTheFrameTheyElapse) {
    // 60 fps: 0.5 s is frame 30 exactly, though 30 x (1/60) is not exactly 0.5 in doubles.
    for (double fps : {60.0, 30.0}) {
        World world;
        Host* host = MakeHost(world);
        StartRoutine(host, host->WaitGame(0.5));
        // Half a second is 30 frames at 60 fps and 15 at 30 fps. The test stops one frame short to
        // catch an early resume, then takes the last step to catch a late one.
        const int expected = static_cast<int>(fps / 2);
        world.StepFrames(expected - 1, 1.0 / fps);
        EXPECT_EQ(host->resumedAt, -1) << fps;
        world.Step(1.0 / fps);
        EXPECT_EQ(host->resumedAt, expected) << fps;
    }
}

TEST(Routine, TimeScaleZeroFreezesGameWaitsButNotRealOnes) {
    World world;
    Host* game = MakeHost(world, "game");
    Host* real = MakeHost(world, "real");
    world.time().timeScale = 0;
    StartRoutine(game, game->WaitGame(0.1));
    StartRoutine(real, real->WaitReal(100));
    world.StepFrames(60, kFrame60);
    EXPECT_EQ(game->resumedAt, -1);
    EXPECT_EQ(real->resumedAt, 6);  // 6 x 1/60 s = 100 ms of real time
    world.time().timeScale = 1;
    world.StepFrames(6, kFrame60);
    // The 60 frozen frames advance the frame count but not game time, so the full 0.1 s, six
    // frames, is still to come: 60 + 6 = 66.
    EXPECT_EQ(game->resumedAt, 66);
}

TEST(Routine, FrameWaitsAndPredicates) {
    World world;
    Host* host = MakeHost(world);
    StartRoutine(host, host->Frames());
    StartRoutine(host, host->Until());
    EXPECT_EQ(host->log, (std::vector<std::string>{"begin@0"})) << "runs at once to its first wait";
    world.StepFrames(2, kFrame60);
    // Set between frames 2 and 3, so the predicate first sees it in frame 3. In the other routine
    // the three-frame wait starts at frame 1 and ends at frame 4.
    host->flag = true;
    world.StepFrames(3, kFrame60);
    EXPECT_EQ(host->log, (std::vector<std::string>{"begin@0", "next@1", "flag@3", "plus3@4"}));
}

TEST(Routine, ShortestWaitsFromUpdateResumeAfterNextFramesUpdates) {
    for (ShortWait wait :
         {ShortWait::NextFrame, ShortWait::UntilAlreadyTrue, ShortWait::ZeroSeconds}) {
        SCOPED_TRACE(static_cast<int>(wait));
        World world;
        std::vector<std::string> log;
        auto* c = world.CreateGameObject("u")->AddComponent<UpdateStarter>();
        c->log = &log;
        c->wait = wait;
        world.StepFrames(3, kFrame60);
        // The routine starts during the Update of frame 1. Even a predicate that is already true,
        // or a wait of zero seconds, must suspend; resuming at once would put "routine@1" ahead of
        // "update@2".
        EXPECT_EQ(log, (std::vector<std::string>{"update@1", "update@2", "routine@2", "update@3"}));
    }
}

TEST(Routine, DeactivatingOrDestroyingTheObjectStopsButDisablingDoesNot) {
    World world;
    Host* disabled = MakeHost(world, "disabled");
    Host* deactivated = MakeHost(world, "deactivated");
    Host* child = world.CreateGameObject("child", deactivated->transform())->AddComponent<Host>();
    Host* destroyed = MakeHost(world, "destroyed");
    int destroyedFrames = 0;
    RoutineHandle a = StartRoutine(disabled, disabled->Forever("d"));
    RoutineHandle b = StartRoutine(deactivated, HoldSentinel(&destroyedFrames));
    RoutineHandle c = StartRoutine(child, child->Forever("c"));
    RoutineHandle d = StartRoutine(destroyed, HoldSentinel(&destroyedFrames));
    world.Step(kFrame60);

    disabled->SetEnabled(false);
    deactivated->gameObject()->SetActive(false);  // also deactivates the child
    // The object is still there until the end of a step, so the handle is checked only after the
    // next one.
    Destroy(destroyed->gameObject());
    world.Step(kFrame60);
    EXPECT_TRUE(a.IsRunning());
    EXPECT_FALSE(b.IsRunning());
    EXPECT_FALSE(c.IsRunning());
    EXPECT_FALSE(d.IsRunning());
    // One sentinel belongs to the deactivated object and one to the destroyed object.
    EXPECT_EQ(destroyedFrames, 2) << "stopped frames are destroyed, locals included";
    EXPECT_EQ(disabled->log.back(), "d@2");

    // Reactivation does not bring them back.
    deactivated->gameObject()->SetActive(true);
    world.Step(kFrame60);
    // No "c@2": the child's routine was stopped through its parent before frame 2 could resume it,
    // and activating the parent again adds nothing. Only the disabled host's routine is left to be
    // counted below.
    EXPECT_EQ(child->log, (std::vector<std::string>{"c@0", "c@1"}));
    EXPECT_EQ(world.GetService<RoutineScheduler>().runningCount(), 1u);
}

TEST(Routine, DestroyingTheOwnerComponentStopsItsRoutines) {
    World world;
    Host* host = MakeHost(world);
    int destroyedFrames = 0;
    RoutineHandle h = StartRoutine(host, HoldSentinel(&destroyedFrames));
    // Destroys only the component; its game object remains, so this covers ownership by component
    // and not by object.
    Destroy(host);
    world.StepFrames(2, kFrame60);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(destroyedFrames, 1);
}

TEST(Routine, StopByHandleAndRestart) {
    World world;
    Host* host = MakeHost(world);
    // The slot takes a function that makes a routine, not a routine, because a coroutine can't be
    // rewound and each new run needs a fresh frame.
    RestartableRoutine slot(host, [host] { return host->Forever("r"); });
    EXPECT_TRUE(slot.Start());
    EXPECT_TRUE(slot.Start()) << "starting a running slot keeps the running routine";
    world.StepFrames(2, kFrame60);
    slot.Stop();
    EXPECT_FALSE(slot.IsRunning());
    world.Step(kFrame60);
    EXPECT_TRUE(slot.Restart());
    world.Step(kFrame60);
    // The single "r@0" shows that the second Start launched nothing. After the stop, frame 3
    // passes without a resume; "r@3" is written by Restart itself, still on frame 3, and "r@4" by
    // the step after it.
    EXPECT_EQ(host->log, (std::vector<std::string>{"r@0", "r@1", "r@2", "r@3", "r@4"}));

    RoutineHandle plain = StartRoutine(host, host->Forever("p"));
    StopRoutine(plain);
    EXPECT_FALSE(plain.IsRunning());
    plain.Stop();  // stopping twice is harmless
    // A handle that was never given a routine must accept Stop and report that it isn't running.
    RoutineHandle empty;
    empty.Stop();
    EXPECT_FALSE(empty.IsRunning());
}

// Frames and tasks are recycled: a stopped routine's handle must not reach the routine that
// took its memory, and an object whose routines all ended still has a new one stopped when
// it is deactivated.
TEST(Routine, RecycledRoutinesAreNotReachedThroughOldHandles) {
    World world;
    Host* host = MakeHost(world);
    Host* other = MakeHost(world, "other");
    RoutineHandle old = StartRoutine(host, host->Forever("old"));
    old.Stop();
    RoutineHandle next = StartRoutine(host, host->Forever("new"));
    RoutineHandle elsewhere = StartRoutine(other, other->Forever("o"));
    EXPECT_FALSE(old.IsRunning());
    // By now the new routine may occupy the old one's memory, so this second stop must recognise
    // that its own routine is gone. If it didn't, the new routine would be stopped and "new@1"
    // would be missing.
    old.Stop();
    world.Step(kFrame60);
    EXPECT_TRUE(next.IsRunning());
    EXPECT_EQ(host->log, (std::vector<std::string>{"old@0", "new@0", "new@1"}));

    host->gameObject()->SetActive(false);
    world.Step(kFrame60);
    EXPECT_FALSE(next.IsRunning());
    EXPECT_TRUE(elsewhere.IsRunning()) << "only the deactivated object's routines stop";
}

// A routine started in the frame memory another one left behind (the pool hands out the
// block it was just given back) has its own wait, time and owner: nothing of the old
// routine's predicate, deadline or owner reaches it.
TEST(Routine, ARoutineInRecycledMemoryStartsClean) {
    World world;
    Host* first = MakeHost(world, "first");
    Host* second = MakeHost(world, "second");
    int oldAsked = 0, newAsked = 0;
    {
        Routine parked = first->Timed("old", &oldAsked, 1000, 0.1);
        // The address is read before the move, because the local gives up its routine to
        // StartRoutine. It is only compared later, not dereferenced.
        const void* frame = parked.handle().address();
        RoutineHandle old = StartRoutine(first, std::move(parked));
        world.StepFrames(3, kFrame60);
        // Three steps, three questions: the predicate is asked once a frame and not at the moment
        // the wait begins.
        ASSERT_EQ(oldAsked, 3);
        old.Stop();

        Routine next = second->Timed("new", &newAsked, 0, 1.0);
        // This is an ASSERT because the rest of the test proves nothing unless both routines
        // really used the same memory.
        ASSERT_EQ(next.handle().address(), frame) << "the pool should hand the block back";
        StartRoutine(second, std::move(next));
    }
    // Stopping the first host's routines, or destroying it, leaves the new one alone.
    StopAllRoutines(first);
    Destroy(first->gameObject());
    // Brings the count to frame 63. The new routine's predicate is first asked in frame 4, and its
    // one-second wait of 60 frames starts there, so it ends at frame 64; counting from its start
    // at frame 3 would end it here, one frame early.
    world.StepFrames(60, kFrame60);
    EXPECT_EQ(oldAsked, 3) << "the stopped routine's predicate is never asked again";
    EXPECT_EQ(newAsked, 1) << "its own predicate, true at once";
    EXPECT_EQ(second->log, (std::vector<std::string>{"new-begin@3"}));
    world.Step(kFrame60);
    EXPECT_EQ(second->log, (std::vector<std::string>{"new-begin@3", "new-end@64"}))
        << "one second from its own wait, not the old routine's deadline";
}

// An owner destroyed while its routine waits: the routine never runs again, even once its
// memory went to a routine of another owner.
TEST(Routine, ADestroyedOwnersRoutineNeverRunsAfterItsMemoryIsReused) {
    World world;
    Host* doomed = MakeHost(world, "doomed");
    Host* survivor = MakeHost(world, "survivor");
    int doomedRuns = 0, freshRuns = 0;
    Routine counting = doomed->CountFrames(&doomedRuns);
    const void* frame = counting.handle().address();
    RoutineHandle old = StartRoutine(doomed, std::move(counting));
    Destroy(doomed->gameObject());
    world.Step(kFrame60);  // the object goes at the end of this frame
    // One run at the start and one in the step above, since destruction is deferred and the
    // routine still gets that frame.
    EXPECT_EQ(doomedRuns, 2);
    Routine fresh = survivor->CountFrames(&freshRuns);
    EXPECT_EQ(fresh.handle().address(), frame);
    StartRoutine(survivor, std::move(fresh));
    world.StepFrames(3, kFrame60);
    EXPECT_FALSE(old.IsRunning());
    EXPECT_EQ(doomedRuns, 2) << "nothing once destroyed";
    // One run at the start plus one for each of the three steps, so reusing the memory costs the
    // new routine no frame.
    EXPECT_EQ(freshRuns, 4);
}

TEST(Routine, NestedRoutinesRunInsideTheirParent) {
    World world;
    Host* host = MakeHost(world);
    RoutineHandle h = StartRoutine(host, host->Parent());
    world.StepFrames(3, kFrame60);
    // Neither hand-over costs a frame: the child begins in the frame where the parent awaits it,
    // and the parent goes on in frame 2, the same frame in which the child's loop ends.
    EXPECT_EQ(host->log, (std::vector<std::string>{"parent-begin@0", "child0@0", "child1@1",
                                                   "parent-after@2"}));
    EXPECT_FALSE(h.IsRunning());

    // Stopping a parent suspended inside its child tears down both frames.
    host->log.clear();
    RoutineHandle p = StartRoutine(host, host->Parent());
    world.Step(kFrame60);
    p.Stop();
    world.StepFrames(3, kFrame60);
    // Without the stop, "parent-after@5" would follow.
    EXPECT_EQ(host->log, (std::vector<std::string>{"parent-begin@3", "child0@3", "child1@4"}));
}

TEST(Routine, ExceptionsReachTheAwaitingRoutineOrTheLog) {
    World world;
    Host* host = MakeHost(world);
    LogCapture capture;
    StartRoutine(host, host->CatchesChild());
    RoutineHandle failing = StartRoutine(host, host->Throwing());
    world.StepFrames(2, kFrame60);
    EXPECT_EQ(host->log, (std::vector<std::string>{"caught boom@1"}));
    EXPECT_FALSE(failing.IsRunning());
    // Exactly one entry: the uncaught exception is logged, while the one caught by the awaiting
    // routine is not.
    EXPECT_EQ(capture.Count("failed: boom"), 1u);
}

TEST(Routine, StoppingItselfWhileRunningIsSafe) {
    World world;
    Host* host = MakeHost(world);
    RoutineHandle h = StartRoutine(host, host->StopsItself());
    // The handle already reports the stop when StartRoutine returns, although the body ran on to
    // its next wait.
    EXPECT_FALSE(h.IsRunning());
    world.StepFrames(2, kFrame60);
    EXPECT_EQ(host->log, (std::vector<std::string>{"before@0"}));
}

TEST(Routine, StartingOnAnInactiveObjectIsRefused) {
    World world;
    Host* host = MakeHost(world);
    host->gameObject()->SetActive(false);
    LogCapture capture;
    RoutineHandle h = StartRoutine(host, host->Forever("x"));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(capture.Contains("inactive"));
    // Calling Forever only creates the coroutine. Its first act would be to log, so an empty log
    // shows that the refused routine did not run even its first part.
    EXPECT_TRUE(host->log.empty());
}
