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

TEST(DeactivationListeners, AListenerMayAddAndRemoveListenersWhileCalled) {
    std::vector<int> calls;  // outlives the world, whose teardown notifies too
    kiln::World world;
    int selfId = 0;
    selfId = world.AddDeactivationListener([&](kiln::GameObject*) {
        calls.push_back(1);
        for (int i = 0; i < 8; ++i)  // enough to move the list in memory
            world.AddDeactivationListener([&](kiln::GameObject*) { calls.push_back(2); });
        world.RemoveDeactivationListener(selfId);
    });
    world.CreateGameObject("a")->SetActive(false);
    EXPECT_EQ(calls, (std::vector<int>{1})) << "those added during the call hear the next one";
    world.CreateGameObject("b")->SetActive(false);
    EXPECT_EQ(calls.size(), 9u);
}

TEST(DeactivationListeners, AListenerMayDeactivateAnotherObjectWhileCalled) {
    std::vector<std::string> heard;  // outlives the world, whose teardown notifies too
    kiln::World world;
    kiln::GameObject* a = world.CreateGameObject("a");
    kiln::GameObject* b = world.CreateGameObject("b");
    world.AddDeactivationListener([&](kiln::GameObject* go) {
        heard.push_back("1:" + go->name);
        if (go == a) b->SetActive(false);  // a nested round, inside this one
    });
    world.AddDeactivationListener([&](kiln::GameObject* go) { heard.push_back("2:" + go->name); });
    a->SetActive(false);
    EXPECT_EQ(heard, (std::vector<std::string>{"1:a", "1:b", "2:b", "2:a"}));
}
