/*
 * Checks steering from the pointer to the runner, the camera that follows the runner, and the
 * choice of map. Pointer events are injected into the world's input system and take effect at the
 * next Step, where the input manager turns them into changes of the runner's target. Camera tests
 * move the runner or switch the preset, step some frames and compare the camera's position with
 * the top of the runner. The screen size is shared by all tests, so those that change it put 540 x
 * 960 back.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/core/EvtDispatcher.h"
#include "game/core/GameContral.h"
#include "game/runner/InputManager.h"
#include "kiln/core/Screen.h"
#include "kiln/input/InputSystem.h"
#include "tests/game/runner/RunnerFixture.h"

using namespace meltrun;
using meltrun::testing::BuildCamera;
using meltrun::testing::BuildRunner;

namespace {
// A level controller over a runner, without building a map.
struct Level {
    kiln::World world;
    RunPlayer* player = nullptr;
    InputManager* input = nullptr;
    Level() {
        // The controller is disabled inside the construction bracket, before its Start could run.
        world.BeginConstruction();
        kiln::GameObject* root = world.CreateGameObject("S1");
        root->AddComponent<GameContral>()->SetEnabled(false);  // no Start: no map needed
        world.EndConstruction(root);
        player = BuildRunner(world, root->transform());
        // With no Start, nothing else links the runner to the controller, so it is done by hand
        // before the input manager begins to step.
        GameContral::Inst()->player = player;
        player->Init();
        input = world.CreateGameObject("Input")->AddComponent<InputManager>();
    }
    kiln::InputSystem& injector() { return world.GetService<kiln::InputSystem>(); }
};
}  // namespace

TEST(InputManager, DragOfHundredPixelsOnA1080ScreenMovesTheTarget) {
    kiln::Screen::SetSize(1080, 1920);
    Level level;
    // Input is ignored until this is set.
    level.input->IsReady = true;
    level.injector().PointerDown({500, 800});
    // The press needs a frame of its own: it records the starting point from which the next move
    // is measured.
    level.world.Step(1.0 / 60.0);
    EXPECT_FLOAT_EQ(level.player->m_TargetPosition, 0.0f)
        << "the first frame of a press moves nothing";
    EXPECT_TRUE(level.player->m_HasInput);
    level.injector().PointerMove({600, 800});
    level.world.Step(1.0 / 60.0);
    // 2 x 100 / 1080 = 0.185 of half the screen; x 4 units
    EXPECT_NEAR(level.player->m_TargetPosition, 4.0f * 200.0f / 1080.0f, 1e-5f);
    kiln::Screen::SetSize(540, 960);
}

TEST(InputManager, NothingReachesTheRunnerUntilReadyAndALiftCancels) {
    kiln::Screen::SetSize(1080, 1920);
    Level level;
    level.injector().PointerDown({500, 800});
    level.world.Step(1.0 / 60.0);
    // This drag of 200 pixels comes before IsReady and must be dropped, not saved up for later.
    level.injector().PointerMove({700, 800});
    level.world.Step(1.0 / 60.0);
    EXPECT_FALSE(level.player->m_HasInput);
    EXPECT_FLOAT_EQ(level.player->m_TargetPosition, 0.0f);

    level.input->IsReady = true;
    // The finger is still down, so the first ready frame counts as input without a new press.
    level.world.Step(1.0 / 60.0);
    EXPECT_TRUE(level.player->m_HasInput);
    level.injector().PointerUp();
    level.world.Step(1.0 / 60.0);
    EXPECT_FALSE(level.player->m_HasInput);
    // A new press starts from its own position.
    level.injector().PointerDown({100, 800});
    level.world.Step(1.0 / 60.0);
    // Measured from the old finger position at 700, this press would be a drag of -600 pixels, or
    // 4 * -1200 / 1080 = -4.4 units, and would throw the runner to the edge of the lane.
    EXPECT_NEAR(level.player->m_TargetPosition, level.player->m_XPos, 1e-6f);
    kiln::Screen::SetSize(540, 960);
}

TEST(InputManager, SecondInstanceRemovesItself) {
    kiln::World world;
    auto* first = world.CreateGameObject("A")->AddComponent<InputManager>();
    kiln::GameObject* second = world.CreateGameObject("B");
    second->AddComponent<InputManager>();
    // The extra manager takes its whole game object with it, so after a step only A is left.
    world.Step(0.02);
    EXPECT_EQ(InputManager::Instance(), first);
    EXPECT_EQ(world.objectCount(), 1u);
}

TEST(CameraControl, InitPlacesTheCameraBehindTheRunner) {
    Level level;
    CameraControl* cam = BuildCamera(level.world);
    cam->Init();
    level.world.StepFrames(2, 1.0 / 60.0);
    const kiln::Vector3 top = level.player->GetPlayerTop();
    const kiln::Vector3 pos = cam->transform()->position();
    // The camera's place is measured from the top of the runner, not from its feet: 6.8 up and
    // 5.73 behind.
    EXPECT_NEAR(pos.y, top.y + 6.8f, 1e-4f);
    EXPECT_NEAR(pos.z, top.z - 5.73f, 1e-4f);
    EXPECT_EQ(cam->TargetLayer, 64);
    EXPECT_EQ(cam->CamPlaneLayer, 128);
    EXPECT_FLOAT_EQ(cam->GetH(), pos.y);
}

TEST(CameraControl, BlendsBetweenPresetsAndEasesXBehind) {
    Level level;
    CameraControl* cam = BuildCamera(level.world);
    cam->Init();
    level.world.StepFrames(3, 1.0 / 60.0);
    cam->SwitchCamMode(CameraAnglePreset::Side, 1);
    // 30 frames are half of the one-second blend, so the height must lie strictly between the two
    // presets, 6.8 and 8.7.
    level.world.StepFrames(30, 1.0 / 60.0);
    const float midY = cam->transform()->position().y;
    const kiln::Vector3 top = level.player->GetPlayerTop();
    EXPECT_GT(midY, top.y + 6.8f);
    EXPECT_LT(midY, top.y + 8.7f);
    // 70 frames in all take the blend past its end, and the Side offsets then hold exactly.
    level.world.StepFrames(40, 1.0 / 60.0);
    EXPECT_NEAR(cam->transform()->position().y, top.y + 8.7f, 1e-3f);
    EXPECT_NEAR(cam->transform()->position().z, top.z - 0.9f, 1e-3f);

    // Behind: x moves 0.08 of the way per frame, whatever the frame time.
    cam->SwitchCamMode(CameraAnglePreset::Behind, 0.01f);
    // The very short blend is finished within these frames, so only the easing in x is left to
    // measure.
    level.world.StepFrames(3, 1.0 / 60.0);
    level.player->m_XPos = 2;
    level.player->Move(0);
    const float x0 = cam->transform()->position().x;
    // One long frame of half a second. Easing scaled by time would go much further than 0.08 of
    // the way, which from x = 0 to 2 is just 0.16.
    level.world.Step(0.5);
    EXPECT_NEAR(cam->transform()->position().x, x0 + (2.0f - x0) * 0.08f, 1e-4f);
}

TEST(CameraControl, LockedCameraIgnoresTheRunnersSidewaysPosition) {
    Level level;
    CameraControl* cam = BuildCamera(level.world);
    cam->m_LockCameraPosition = true;
    cam->Init();
    cam->SwitchCamMode(CameraAnglePreset::Overhead, 0.01f);
    level.player->m_XPos = 2;
    level.player->Move(0);
    level.world.StepFrames(3, 1.0 / 60.0);
    // The runner stands at x = 2, yet the camera's x is 4.7 with none of that 2 in it.
    EXPECT_NEAR(cam->transform()->position().x, 4.7f, 1e-4f);
}

TEST(CameraControl, HeldFingerFiresTouchStartEveryFrame) {
    Level level;
    // The camera control is what raises the event, so it must be in the world although the test
    // never touches it.
    BuildCamera(level.world);
    int fired = 0;
    struct Counter {
        int* n;
        void On(const EvtParams&) { ++*n; }
    } counter{&fired};
    EvtDispatcher::AddListener(Events::OnTouchStart, EvtListener::Of(&counter, &Counter::On));
    level.injector().PointerDown({10, 10});
    // The finger is pressed once and never moves, so the five events come from holding alone.
    level.world.StepFrames(5, 1.0 / 60.0);
    // The dispatcher is shared and the counter is a local, so the listener must go before the test
    // returns.
    EvtDispatcher::RemoveListener(Events::OnTouchStart);
    EXPECT_EQ(fired, 5);
}

TEST(GameContral, MapChoiceCyclesThroughFiveUnlessForced) {
    struct Case {
        int level, testLv, map;
    };
    // Without a forced map the result is the level modulo 5, plus 1: 12 gives 2 + 1 = 3. A test
    // level of 0 or more replaces it as it stands, even 0. Negative levels give map 1; the
    // smallest int is included because it has no positive counterpart, so negating it would
    // overflow.
    const Case cases[] = {
        {0, -1, 1}, {4, -1, 5}, {5, -1, 1},  {12, -1, 3},
        {3, 7, 7},  {3, 0, 0},  {-7, -1, 1}, {std::numeric_limits<int>::min(), -1, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(GameContral::MapNumber(c.level, c.testLv), c.map);
    EXPECT_EQ(GameContral::MapPath(3), "Map/L3");
}
