/*
 * Puts a runner through steering, acceleration, flame upgrades, cutting, knock-back and jumping.
 * Steering calls change m_TargetPosition, and Move then brings m_Speed towards its target and
 * m_XPos towards that position, so tests call Move directly with chosen time steps. The carry to a
 * cut, the knock-back and the jump run over time and need world frames instead. Init comes before
 * any movement or upgrade is tested, since it sets the starting speed target and hides the tools.
 */
#include <gtest/gtest.h>

#include "game/core/Const.h"
#include "game/runner/CutBlock.h"
#include "kiln/core/Log.h"
#include "tests/game/runner/RunnerFixture.h"

using namespace meltrun;
using meltrun::testing::BuildCamera;
using meltrun::testing::BuildRunner;

TEST(RunPlayer, FindsItsPartsAndHidesToolsOnInit) {
    kiln::World world;
    RunPlayer* p = BuildRunner(world);
    // The parts are already found at this point, before Init has been called.
    ASSERT_EQ(p->Flamethrowers.size(), 2u);
    ASSERT_NE(p->CutTools, nullptr);
    ASSERT_NE(p->SnowEffect, nullptr);
    EXPECT_FALSE(p->SnowEffect->gameObject()->activeSelf());
    p->Init();
    for (kiln::Transform* tool : p->CutTools->children())
        EXPECT_FALSE(tool->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(p->m_TargetSpeed, Const::PlayerMoveSpeed);
    EXPECT_FALSE(p->Flamethrowers[1]->gameObject()->activeSelf()) << "one hand to start with";
}

TEST(RunPlayer, AcceleratesToRunningSpeedIn0175SecondsAndCoastsBack) {
    kiln::World world;
    RunPlayer* p = BuildRunner(world);
    p->Init();
    p->m_AutoMoveForward = true;
    // Speed grows by 20 units per second each second: 0.1 s gives 2.0 and a further 0.075 s adds
    // 1.5, which reaches 3.5 after 0.175 s.
    p->Move(0.1f);
    EXPECT_FLOAT_EQ(p->m_Speed, 2.0f);
    p->Move(0.075f);
    EXPECT_FLOAT_EQ(p->m_Speed, 3.5f);
    p->Move(0.5f);
    EXPECT_FLOAT_EQ(p->m_Speed, 3.5f) << "never past the target";
    p->m_AutoMoveForward = false;
    // Slowing down uses the same rate, so 3.5 / 20 = 0.175 s brings the runner to rest.
    p->Move(0.175f);
    EXPECT_NEAR(p->m_Speed, 0.0f, 1e-6f);
}

TEST(RunPlayer, HeldFingerDrivesForwardWithoutAutoMove) {
    kiln::World world;
    RunPlayer* p = BuildRunner(world);
    p->Init();
    // A delta of 0 still counts as a finger on the screen. It steers nowhere but is enough to
    // drive the runner, here to 0.05 * 20 = 1.0.
    p->SetDeltaPosition(0);
    p->Move(0.05f);
    EXPECT_FLOAT_EQ(p->m_Speed, 1.0f);
    EXPECT_GT(p->transform()->position().z, 0.0f);
}

TEST(RunPlayer, SidewaysStepFollowsForwardSpeedAndStaysInTheLane) {
    kiln::World world;
    RunPlayer* p = BuildRunner(world);
    p->Init();
    p->SetDeltaPosition(0.1f);  // 4 x 0.1 = 0.4 units to the right
    EXPECT_FLOAT_EQ(p->m_TargetPosition, 0.4f);
    p->Move(0.0f);
    EXPECT_FLOAT_EQ(p->m_XPos, 0.0f) << "a runner that stands still does not move sideways";

    // Setting the speed by hand skips the acceleration, and auto move keeps it at 3.5 during the
    // step.
    p->m_Speed = 3.5f;
    p->m_AutoMoveForward = true;
    // Deltas add up on the target, not on the present position: 0.4 + 0.4 = 0.8 although the
    // runner is still at 0.
    p->SetDeltaPosition(0.1f);  // target 0.8
    const float dt = 1.0f / 60.0f;
    const float s = dt * 3.5f * 4.0f;  // clamp factor and step limit
    p->Move(dt);
    // s is about 0.233. The eased step, 0.8 * 0.233 = 0.187, is the smaller of the two and is
    // taken; for targets more than 1 unit away the limit s would apply.
    EXPECT_NEAR(p->m_XPos, std::min(0.8f * s, s), 1e-6f);

    // The target is held to 2.5 units on either side of the middle, however large the delta.
    p->SetDeltaPosition(10.0f);
    EXPECT_FLOAT_EQ(p->m_TargetPosition, 2.5f);
    p->SetDeltaPosition(-100.0f);
    EXPECT_FLOAT_EQ(p->m_TargetPosition, -2.5f);
}

TEST(RunPlayer, ReleasingTheFingerStopsTheSidewaysMovement) {
    kiln::World world;
    RunPlayer* p = BuildRunner(world);
    p->Init();
    p->m_Speed = 3.5f;
    p->m_AutoMoveForward = true;
    p->SetDeltaPosition(0.5f);
    p->Move(0.02f);
    p->CancelMovement();
    // Cancelling pulls the target back to where the runner is now, so the next Move has no
    // sideways distance left to cover even though it still runs forward.
    const float x = p->m_XPos;
    p->Move(0.02f);
    EXPECT_FLOAT_EQ(p->m_XPos, x);
    EXPECT_FLOAT_EQ(p->m_TargetPosition, x);
}

TEST(RunPlayer, HighCameraSteersHalfAsMuchAgain) {
    struct Case {
        float cameraY;
        float expectedTarget;
    };
    // The base target is 4 x 0.1 = 0.4. The factor is 1 up to a height of 6, rises evenly to 1.5
    // at 12 and stays there: at 9 it is 1.25, giving 0.5.
    const Case cases[] = {{3, 0.4f}, {6, 0.4f}, {9, 0.5f}, {12, 0.6f}, {20, 0.6f}};
    for (const Case& c : cases) {
        kiln::World world;
        RunPlayer* p = BuildRunner(world);
        CameraControl* cam = BuildCamera(world);
        // The camera exists and stands at its height before Init and the steering call, so either
        // may read it.
        cam->transform()->SetPosition({0, c.cameraY, 0});
        p->Init();
        p->SetDeltaPosition(0.1f);
        EXPECT_NEAR(p->m_TargetPosition, c.expectedTarget, 1e-5f) << "camera at " << c.cameraY;
    }
}

TEST(RunPlayer, ZeroLaneWidthIsLoggedAndTheTargetStays) {
    kiln::World world;
    RunPlayer* p = BuildRunner(world);
    p->Init();
    // The width is zeroed after Init, which otherwise leaves the runner with a usable lane, as the
    // other tests show.
    p->SetMaxXPosition(0);
    kiln::LogCapture log;
    p->SetDeltaPosition(0.3f);
    EXPECT_EQ(log.Count("Player cannot move because SetMaxXPosition has never been called"), 1u);
    EXPECT_FLOAT_EQ(p->m_TargetPosition, 0.0f);
}

TEST(RunPlayer, FlameDataFromRunStats) {
    kiln::World world;
    RunPlayer* p = BuildRunner(world);
    p->Init();
    p->AdjustNum(DoorType::Speed, 1500);
    // The flamethrower's interval is brought up to date by AdjustNum itself, with no separate
    // refresh.
    EXPECT_FLOAT_EQ(p->Flamethrowers[0]->OnceAttTime, 0.1f);
    p->AdjustNum(DoorType::Power, 20);
    p->AdjustNum(DoorType::Length, 150);
    const Flamethrower* f = p->Flamethrowers[0];
    EXPECT_FLOAT_EQ(f->oncePower, 1.0f);
    // Power 20 gives 1.0 a hit, and with one hit every 0.1 s that makes 10 a second.
    EXPECT_FLOAT_EQ(f->longPower, 10.0f);
    EXPECT_FLOAT_EQ(f->AttLength, 1.5f);
    EXPECT_FLOAT_EQ(f->Fire->localScale().z, 1.5f) << "the flame body shows the reach";
    EXPECT_FLOAT_EQ(p->SnowEffect->shapeScale.z, 1.5f);
    // The shape is 1.5 long and its centre sits at half of that, so it spans 0 to 1.5 in front of
    // the runner.
    EXPECT_FLOAT_EQ(p->SnowEffect->shapePosition.z, 0.75f);
    // Passing true clears the collected upgrades and pushes the result to the flamethrowers, whose
    // interval returns to 1 s.
    p->RefreshValue(true);
    EXPECT_FLOAT_EQ(p->Power, 0.0f);
    EXPECT_FLOAT_EQ(p->Flamethrowers[0]->OnceAttTime, 1.0f);
}

TEST(RunPlayer, DoubleHandPlacesBothFlamethrowers) {
    kiln::World world;
    RunPlayer* p = BuildRunner(world);
    p->Init();
    p->SetDoubleHand();
    EXPECT_TRUE(p->Flamethrowers[1]->gameObject()->activeSelf());
    // The first hand has to move as well: the pair stands evenly about the middle, 0.3 to each
    // side.
    EXPECT_FLOAT_EQ(p->Flamethrowers[0]->transform()->localPosition().x, 0.3f);
    EXPECT_FLOAT_EQ(p->Flamethrowers[1]->transform()->localPosition().x, -0.3f);
}

TEST(RunPlayer, CutToggleCarriesTheRunnerToTheStartPointAndBack) {
    kiln::World world;
    RunPlayer* p = BuildRunner(world);
    kiln::GameObject* blockObject = world.CreateGameObject("Block");
    blockObject->transform()->SetPosition({0, 0, 20});
    // The block is at z = 20, so this point is at x = 1, z = 18 in the world. It is made before
    // CutBlock is added so that the component can find it.
    world.CreateGameObject("StartPoint", blockObject->transform())
        ->transform()
        ->SetLocalPosition({1, 0, -2});
    world.CreateGameObject("LiquidEnter", blockObject->transform());
    auto* block = blockObject->AddComponent<CutBlock>();
    // The rank picks the tool by child index, so tool 2 is the one expected to show.
    block->Rank = 2;
    p->Init();
    p->m_AutoMoveForward = true;

    // SetCut is a toggle: the first call begins the cut, and a second call with the same block
    // ends it.
    p->SetCut(block);
    EXPECT_EQ(p->m_State, PlayerState::Cut);
    EXPECT_FALSE(p->m_AutoMoveForward);
    EXPECT_TRUE(p->CutTools->GetChild(2)->gameObject()->activeSelf());
    EXPECT_FALSE(p->CutTools->GetChild(1)->gameObject()->activeSelf());
    EXPECT_FALSE(p->Flamethrowers[0]->gameObject()->activeSelf());
    // 70 frames are about 1.17 s, enough for the carry to finish and hand control back.
    world.StepFrames(70, 1.0 / 60.0);
    EXPECT_NEAR(p->m_XPos, 1.0f, 1e-4f);
    EXPECT_TRUE(p->m_AutoMoveForward) << "runs on once carried to the start point";

    p->SetCut(block);
    EXPECT_EQ(p->m_State, PlayerState::Run);
    EXPECT_TRUE(p->Flamethrowers[0]->gameObject()->activeSelf());
    for (kiln::Transform* tool : p->CutTools->children())
        EXPECT_FALSE(tool->gameObject()->activeSelf());
    // Ending the cut also tells the block to move on.
    EXPECT_TRUE(block->IsNext);
    p->SetCut(block);
    EXPECT_EQ(p->m_State, PlayerState::Cut) << "a third contact starts a new cut";
}

TEST(RunPlayer, KnockBackMovesFiveUnitsBackWhateverThePosition) {
    kiln::World world;
    RunPlayer* p = BuildRunner(world);
    p->Init();
    p->m_ZPos = 10;
    p->m_XPos = 2;
    // A step of no time copies the fields set by hand to the transform without adding any
    // movement.
    p->Move(0);
    // The argument lies far to the side and behind, yet the result is simply 10 - 5 = 5 in z.
    p->Hit({100, 0, -50});
    world.StepFrames(20, 1.0 / 60.0);
    EXPECT_NEAR(p->transform()->position().z, 5.0f, 1e-3f);
    // The sideways target is brought into line with the runner, so it does not drift off once the
    // knock-back ends.
    EXPECT_NEAR(p->m_TargetPosition, p->m_XPos, 1e-6f);
}

TEST(RunPlayer, JumpLandsFifteenUnitsOnAndComesBackDown) {
    kiln::World world;
    RunPlayer* p = BuildRunner(world);
    p->Init();
    p->Jump();
    // 45 frames are 0.75 s, close to the top of the jump. The tolerance is wider here because a
    // frame need not fall exactly on the peak.
    world.StepFrames(45, 1.0 / 60.0);
    EXPECT_NEAR(p->transform()->position().y, 6.0f, 0.05f);
    // 95 frames in all, about 1.58 s, by which time the jump is over and height and distance are
    // final.
    world.StepFrames(50, 1.0 / 60.0);
    EXPECT_NEAR(p->transform()->position().y, 0.0f, 1e-3f);
    EXPECT_NEAR(p->transform()->position().z, 15.0f, 1e-3f);
}

TEST(RunPlayer, SetMultipleLogs) {
    kiln::World world;
    RunPlayer* p = BuildRunner(world);
    kiln::LogCapture log;
    p->SetMultiple(2);
    EXPECT_TRUE(log.Contains("Multiple:2"));
    EXPECT_FLOAT_EQ(p->Multiple, 2.0f);
}
