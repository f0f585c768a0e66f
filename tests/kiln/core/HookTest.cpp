#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiln/core/World.h"

using namespace kiln;

// Hooks that add or remove hooks of their own phase while it runs (one-shot hooks, services
// created lazily from inside a frame).
TEST(Hooks, ChangesDuringTheirOwnPhaseTakeEffectCleanly) {
    World world;
    std::vector<std::string> log;
    int added = 0;
    world.AddHook(FramePhase::Tweens, [&] {
        log.push_back("first");
        if (added == 0) {
            // Smaller order: would land before the running hook and shift the loop.
            added = world.AddHook(
                FramePhase::Tweens, [&] { log.push_back("added"); }, -5);
        }
    });
    int once = 0;
    once = world.AddHook(FramePhase::Render, [&] {
        log.push_back("once");
        world.RemoveHook(once);
    });
    world.AddHook(
        FramePhase::Render, [&] { log.push_back("after-once"); }, 1);

    world.Step(0.01);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "once", "after-once"}));
    log.clear();
    world.Step(0.01);
    EXPECT_EQ(log, (std::vector<std::string>{"added", "first", "after-once"}));

    // The id handed out during the phase still removes the hook.
    log.clear();
    world.RemoveHook(added);
    world.Step(0.01);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "after-once"}));
}

TEST(Hooks, RemovedBeforeItsTurnInTheSamePhaseIsNotCalled) {
    World world;
    std::vector<std::string> log;
    int second = 0;
    world.AddHook(FramePhase::Input, [&] {
        log.push_back("a");
        world.RemoveHook(second);
    });
    second = world.AddHook(
        FramePhase::Input, [&] { log.push_back("b"); }, 1);
    world.AddHook(
        FramePhase::Input, [&] { log.push_back("c"); }, 2);
    world.Step(0.01);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
}
