// Walls, end walls, rebound doors, soldiers, conveyor belts, trampolines and pickups, each
// met by the runner's prefab running into it.
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/Const.h"
#include "game/runner/ConveyerBelt.h"
#include "game/runner/Item.h"
#include "game/runner/Soldiers.h"
#include "game/runner/Walls.h"
#include "kiln/core/Log.h"
#include "kiln/physics/Collider.h"
#include "kiln/physics/PhysicsWorld.h"
#include "kiln/physics/Ragdoll.h"
#include "kiln/render/Animator.h"
#include "kiln/render/Material.h"
#include "kiln/render/Renderer.h"
#include "kiln/render/TextMesh.h"
#include "tests/game/track/TrackScene.h"

using namespace meltrun;
using meltrun::testing::TrackScene;

namespace {

// Runs the runner's prefab into track objects and checks what the contact left behind. Place puts
// a prefab on the track, RunTo steps the world until the runner's z has passed it, and the test
// then reads the runner's fields, the object's children and the pool counts. Each test gets a new
// world with the runner at the origin, so a pool count of 1 means that this run needed one
// instance at a time. The order matters: values are set on an object before RunTo, since the
// contact happens inside it.
class ObstaclesTest : public TrackScene {
  protected:
    // Sets the object on the ground, by default on the runner's own line at x 0. Tests then run a
    // little past the same z, for example to 5 for a wall at 4, so the contact is over when they
    // look.
    kiln::GameObject* Place(const char* prefab, float z, float x = 0) {
        kiln::GameObject* go = kiln::Instantiate(prefab);
        EXPECT_NE(go, nullptr) << prefab;
        go->transform()->SetPosition({x, 0, z});
        return go;
    }
    float Z() const { return runner->transform()->position().z; }
};

TEST_F(ObstaclesTest, EndWallSetsTheMultiplierAndBreaks) {
    auto* wall = Place("Props/EndWall", 4)->GetComponent<EndWall>();
    wall->Multiple = 1.4f;  // read when created: shown as the template's
    EXPECT_EQ(wall->Num->text, "x1.2");
    kiln::LogCapture log;
    RunTo(5);
    // The multiplier is taken at the contact, so the 1.4 written after creation reaches the runner
    // although the label still reads x1.2.
    EXPECT_FLOAT_EQ(runner->Multiple, 1.4f);
    EXPECT_TRUE(log.Contains("Multiple:1.4"));
    // Breaking swaps the whole model for the fragments and hides the number. The collider goes off
    // too, so the broken wall cannot be met again.
    EXPECT_FALSE(wall->Model->gameObject()->activeSelf());
    EXPECT_TRUE(wall->Fragment->gameObject()->activeSelf());
    EXPECT_FALSE(wall->Num->gameObject()->activeSelf());
    EXPECT_FALSE(wall->m_Collider->enabled());
    EXPECT_EQ(PooledInstances("Spark"), 1u);
    EXPECT_EQ(PooledInstances("CubeDoor"), 1u) << "the wall's sound";
}

TEST_F(ObstaclesTest, TwoEndWallsInARowLeaveTheSecondMultiplier) {
    Place("Props/EndWall", 4)->GetComponent<EndWall>()->Multiple = 2;
    Place("Props/EndWall", 8)->GetComponent<EndWall>()->Multiple = 1.6f;
    RunTo(9);
    EXPECT_FLOAT_EQ(runner->Multiple, 1.6f);
}

// The wall goes by the layer of what touches it, not by the tag alone. The sensor still passes
// through it with its tag, and that must not be enough to break it.
TEST_F(ObstaclesTest, OnlyTheRunnersBodyBreaksAnEndWall) {
    auto* wall = Place("Props/EndWall", 4)->GetComponent<EndWall>();
    runner->gameObject()->SetLayer(0);  // the body off its layer: the sensor is still tagged
    RunTo(5);
    EXPECT_FLOAT_EQ(runner->Multiple, 1);
    EXPECT_TRUE(wall->Model->gameObject()->activeSelf());
}

TEST_F(ObstaclesTest, EndBoxOpensInsteadOfBreaking) {
    // Between BeginConstruction and EndConstruction the box gets its flag, its multiplier and its
    // lid, so all of them are in place by the time construction ends.
    world().BeginConstruction();
    kiln::GameObject* box = TriggerBox("EndBox", {0, 1, 4});
    auto* wall = box->AddComponent<EndWall>();
    wall->IsBox = true;
    wall->Multiple = 3;
    kiln::GameObject* lid = world().CreateGameObject("Lid", box->transform());
    // The animator sits on a child of the box. Its controller needs the IsOpen parameter, because
    // that is what the contact sets.
    auto* animator = lid->AddComponent<kiln::Animator>();
    auto controller = std::make_shared<kiln::AnimatorController>();
    controller->AddBool("IsOpen");
    controller->AddState("Closed");
    animator->controller = controller;
    world().EndConstruction(box);
    RunTo(5);
    EXPECT_TRUE(animator->GetBool("IsOpen"));
    EXPECT_FLOAT_EQ(runner->Multiple, 1) << "a box sets no multiplier";
}

TEST_F(ObstaclesTest, WallBreaksWhenPassed) {
    auto* wall = Place("Props/Wall", 4)->GetComponent<Wall>();
    // Checked before the run, since fragments that were visible from the start would make the
    // check after the contact prove nothing.
    EXPECT_FALSE(wall->Fragment->gameObject()->activeSelf());
    RunTo(5);
    EXPECT_FALSE(wall->Model->gameObject()->activeSelf());
    EXPECT_TRUE(wall->Fragment->gameObject()->activeSelf());
    EXPECT_FALSE(wall->m_Collider->enabled());
}

TEST_F(ObstaclesTest, ReboundDoorKnocksTheRunnerBackEveryTime) {
    Place("Props/ReboundDoor", 5);
    RunTo(4.3f);  // the body's front reaches the door's face
    // The position at the hit is kept because the knock-back is measured from it. It is about 4.3,
    // so ending below z 0 means being thrown back by more than 4 units.
    const float hitZ = Z();
    Step(20);  // the 0.25 s knock-back and a little more
    EXPECT_LT(Z(), hitZ - 4.0f);
    EXPECT_LT(Z(), 0);
    // The limit of 600 frames is 10 s. A runner that is thrown back before it reaches 4.3 would
    // otherwise keep the loop going for the default 2000 frames.
    RunTo(4.3f, 600);
    EXPECT_LT(Z(), 4.6f) << "knocked back again, the door stays";
}

TEST_F(ObstaclesTest, SoldiersFlyOffGreyAndLimpAndSetTheMultiplier) {
    kiln::GameObject* squad = Place("Props/Soldiers", 4);
    auto* soldiers = squad->GetComponentInChildren<Soldiers>();
    RunTo(5);
    EXPECT_FLOAT_EQ(runner->Multiple, 1.5f);
    EXPECT_FALSE(soldiers->m_Collider->enabled());
    // Half a second goes by before the colour and the ragdoll state are read.
    Step(30);
    // The soldiers are the direct children of the object that holds the Soldiers component, and
    // kBodyPath leads from each one to the renderer that turns grey.
    for (kiln::Transform* s : soldiers->transform()->children()) {
        auto* body = s->Find(Soldiers::kBodyPath)->gameObject()->GetComponent<kiln::Renderer>();
        EXPECT_NEAR(body->material()->color().r, 0.2075472f, 1e-4f);
        EXPECT_EQ(s->gameObject()->GetComponentInChildren<kiln::Ragdoll>()->state(),
                  kiln::Ragdoll::kDead);
    }
    // Any of the three sounds may be the one that plays, so the counts are added up. The sum of 1
    // also shows that the squad makes one sound together.
    EXPECT_EQ(PooledInstances("Fly1") + PooledInstances("Fly2") + PooledInstances("Fly3"), 1u);

    // Out of sight, falling with nothing below: put away, so their bodies leave the physics.
    const size_t colliders = world().GetService<kiln::PhysicsWorld>().stats().colliders;
    // kPutAwayAfter is in seconds, so it is multiplied by 60 frames. The 30 frames already stepped
    // since the run give the margin past the limit.
    Step(static_cast<int>(Soldiers::kPutAwayAfter * 60));
    for (kiln::Transform* s : soldiers->transform()->children())
        EXPECT_FALSE(s->gameObject()->activeSelf());
    EXPECT_LT(world().GetService<kiln::PhysicsWorld>().stats().colliders, colliders);
}

TEST_F(ObstaclesTest, OnlyTheSoldierSensorKnocksSoldiers) {
    kiln::GameObject* squad = Place("Props/Soldiers", 4);
    auto* soldiers = squad->GetComponentInChildren<Soldiers>();
    // With the sensor inactive the runner's body still goes right through the squad at z 4, which
    // shows that the body by itself sets nothing off.
    runner->transform()->Find("SoldierSensor")->gameObject()->SetActive(false);
    RunTo(6);
    EXPECT_FLOAT_EQ(runner->Multiple, 1);
    EXPECT_TRUE(soldiers->m_Collider->enabled());
}

TEST_F(ObstaclesTest, ConveyorChangesTheSpeedWhileOnItAndLeavingRestoresIt) {
    auto* belt = Place("Props/SlowBelt", 6)->GetComponent<ConveyerBelt>();  // z 3 to 9
    RunTo(4);
    // The belt changes the target speed at once, from 3.5 to 1.75, while m_Speed follows over
    // time. That is why half a second is stepped before m_Speed is compared. Even at full speed
    // the runner covers 1.75 units in that time, so it is still on the belt.
    EXPECT_FLOAT_EQ(runner->m_TargetSpeed, Const::PlayerMoveSpeed * 0.5f);
    Step(30);
    EXPECT_FLOAT_EQ(runner->m_Speed, 1.75f);
    EXPECT_TRUE(belt->m_Collider->enabled()) << "a belt stays armed";
    const kiln::Vector2 offset = belt->Plane->mainTextureOffset();
    EXPECT_GT(offset.y, 0.5f) << "the belt scrolls";
    // The belt ends at z 9, so at 10 the runner has left it and the target is back at the normal
    // speed. The next 30 frames let m_Speed catch up.
    RunTo(10);
    EXPECT_FLOAT_EQ(runner->m_TargetSpeed, Const::PlayerMoveSpeed);
    Step(30);
    EXPECT_FLOAT_EQ(runner->m_Speed, Const::PlayerMoveSpeed);
}

TEST_F(ObstaclesTest, TrampolineLaunchesAJumpAndStaysSquashed) {
    kiln::GameObject* tramp = Place("Props/Trampoline", 3);
    RunTo(2.4f);
    // The distance is measured from just before the trampoline. The jump carries the runner about
    // 15 units in 1.5 s, where running at 3.5 would cover 5.25.
    const float startZ = Z();
    float top = 0;
    for (int i = 0; i < 90; ++i) {  // 1.5 s
        Step();
        top = std::max(top, runner->transform()->position().y);
    }
    EXPECT_NEAR(top, 6.0f, 0.05f);
    EXPECT_NEAR(runner->transform()->position().y, 0.0f, 0.05f) << "landed";
    EXPECT_NEAR(Z() - startZ, 15.0f, 0.5f);
    // Read after the landing, so the squash to 0.7 is a lasting state and not a moment of the
    // bounce.
    EXPECT_NEAR(tramp->transform()->GetChild(0)->localScale().y, 0.7f, 1e-4f);
    EXPECT_EQ(PooledInstances("Jump"), 1u);
}

TEST_F(ObstaclesTest, BombAndBlackPickupsPlayTheirSounds) {
    auto* bomb = Place("Props/Bomb", 3)->GetComponent<Bomb>();
    Place("Props/Pickup", 6);
    // Stops between the two objects, so the first checks concern the bomb alone and the pickup at
    // 6 is met in the second run.
    RunTo(4);
    EXPECT_FALSE(bomb->gameObject()->activeSelf());
    EXPECT_EQ(PooledInstances("Boom"), 1u);
    RunTo(7);
    // One of three sounds plays, so the test adds up their counts instead of relying on which one
    // it was.
    EXPECT_EQ(
        PooledInstances("EatBlack1") + PooledInstances("EatBlack2") + PooledInstances("EatBlack3"),
        1u);
    EXPECT_EQ(PooledInstances("Money"), 1u) << "a money pickup bursts";
}

}  // namespace
