// Frame time, fixed steps and the frame order.
#include <gtest/gtest.h>

#include "kiln/core/World.h"

using namespace kiln;

namespace {
// Counts fixed steps and frames separately, and keeps the deltaTime seen inside each FixedUpdate,
// which must be the fixed step and not the frame's length.
struct StepCounter : Component {
    int fixed = 0;
    int frames = 0;
    std::vector<double> fixedDeltas;
    void FixedUpdate() override {
        ++fixed;
        fixedDeltas.push_back(Time::deltaTime());
    }
    void Update() override { ++frames; }
};
}  // namespace

TEST(Time, FixedStepsFollowGameTime) {
    struct Case {
        double frameTime;
        int frames;
        int expectedFixed;
    };
    // The expected count is the whole number of 0.02 s steps in the game time that passed. In the
    // last row 0.667 / 0.02 is 33.3, so 33 steps run and the rest stays unused.
    const Case cases[] = {
        {1.0 / 60.0, 60, 50},  // 1 s of 60 fps frames: 50 steps of 0.02
        {1.0 / 30.0, 30, 50},  // 1 s of 30 fps frames
        {0.02, 10, 10},        // exactly one per frame
        {1.0, 2, 33},          // each long frame is capped at 1/3 s: 0.667 s in all
    };
    for (const Case& c : cases) {
        // A new world for each case, so that time left over from one row cannot add a step to the
        // next.
        World world;
        auto* s = world.CreateGameObject("s")->AddComponent<StepCounter>();
        world.StepFrames(c.frames, c.frameTime);
        EXPECT_EQ(s->fixed, c.expectedFixed) << "frame time " << c.frameTime;
        EXPECT_EQ(s->frames, c.frames);
        for (double d : s->fixedDeltas)
            EXPECT_DOUBLE_EQ(d, 0.02);
    }
}

TEST(Time, TimeScaleZeroFreezesGameTimeButNotRealTime) {
    World world;
    auto* s = world.CreateGameObject("s")->AddComponent<StepCounter>();
    // Scaled time gets nothing, so no fixed step ever falls due, while 30 frames of 1/60 s still
    // add 0.5 s to the unscaled clock and 30 to the frame count.
    world.time().timeScale = 0;
    world.StepFrames(30, 1.0 / 60.0);
    EXPECT_EQ(s->fixed, 0);
    EXPECT_DOUBLE_EQ(world.time().time, 0.0);
    EXPECT_NEAR(world.time().unscaledTime, 0.5, 1e-9);
    EXPECT_NEAR(world.realtimeSinceStartup(), 0.5, 1e-9);
    EXPECT_EQ(world.time().frameCount, 30);
}

TEST(Time, HalfTimeScaleHalvesDeltaTime) {
    World world;
    world.time().timeScale = 0.5;
    world.Step(0.1);
    // The frame's 0.05 s of game time has room for two fixed steps, during which deltaTime is
    // 0.02; after the Step it must read as the frame's value again.
    EXPECT_NEAR(Time::deltaTime(), 0.05, 1e-12);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 0.1, 1e-12);
}

TEST(FrameOrder, HooksRunInTheirPhases) {
    World world;
    std::vector<std::string> order;
    // Does not check its pointer, so order has to be set before the first Step.
    struct Logger : Component {
        std::vector<std::string>* order;
        void FixedUpdate() override { order->push_back("FixedUpdate"); }
        void Update() override { order->push_back("Update"); }
        void LateUpdate() override { order->push_back("LateUpdate"); }
    };
    auto* l = world.CreateGameObject("l")->AddComponent<Logger>();
    l->order = &order;
    const std::pair<FramePhase, const char*> phases[] = {
        {FramePhase::Input, "input"},       {FramePhase::FixedStep, "physics"},
        {FramePhase::Routines, "routines"}, {FramePhase::Tweens, "tweens"},
        {FramePhase::Render, "render"},     {FramePhase::EndOfFrame, "end"},
    };
    for (auto [phase, name] : phases) {
        std::string n = name;
        // The hook keeps its own copy of the label because it runs during Step, after the loop
        // variable is gone.
        world.AddHook(phase, [&order, n] { order.push_back(n); });
    }
    // At 0.02 s the frame has exactly one fixed step, so FixedUpdate and the hook behind it show
    // up once each.
    world.Step(0.02);
    const std::vector<std::string> expected = {"input",      "FixedUpdate", "physics",
                                               "Update",     "routines",    "tweens",
                                               "LateUpdate", "render",      "end"};
    EXPECT_EQ(order, expected);
}

TEST(FrameOrder, HookOrderAndRemoval) {
    World world;
    std::vector<int> seen;
    world.AddHook(
        FramePhase::Render, [&] { seen.push_back(2); }, 10);
    // Added second but with a smaller order, so it runs first. The first frame gives 1, 2 and the
    // second, after the removal, only 2.
    const int first = world.AddHook(
        FramePhase::Render, [&] { seen.push_back(1); }, -5);
    world.Step(0.02);
    world.RemoveHook(first);
    world.Step(0.02);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 2}));
}

TEST(Application, FocusAndQuitReachActiveComponentsOnly) {
    struct Listener : Component {
        std::vector<std::string> got;
        void OnApplicationFocus(bool f) override { got.push_back(f ? "focus" : "blur"); }
        void OnApplicationQuit() override { got.push_back("quit"); }
    };
    World world;
    auto* on = world.CreateGameObject("on")->AddComponent<Listener>();
    GameObject* offObject = world.CreateGameObject("off");
    auto* off = offObject->AddComponent<Listener>();
    // Switched off only after its listener was added, so it is the object's state at the time of
    // the call that keeps the notices away.
    offObject->SetActive(false);
    world.NotifyFocus(false);
    world.NotifyFocus(true);
    world.NotifyQuit();
    EXPECT_EQ(on->got, (std::vector<std::string>{"blur", "focus", "quit"}));
    EXPECT_TRUE(off->got.empty());
}
