// The common contact handler of track objects, by kind, with the runner's prefab running
// into them through the physics step.
#include <gtest/gtest.h>

#include "game/core/SDKManager.h"
#include "game/runner/Item.h"
#include "game/runner/TriggerItem.h"
#include "kiln/physics/Collider.h"
#include "kiln/render/ParticleSystem.h"
#include "kiln/services/Haptics.h"
#include "tests/game/track/TrackScene.h"

using namespace meltrun;
using meltrun::testing::TrackScene;

namespace {

// Checks what a contact does for each kind of TriggerItem, with boxes built in code in place of
// prefabs. Place makes a trigger box, gives it a kind and a value, and RunTo moves the runner
// through it. The handler acts on the runner or on the item itself, so the tests read the runner's
// fields and then see whether the item was disarmed, left armed or deactivated.
class TriggerItemTest : public TrackScene {
  protected:
    // T is the component to add, for example Item. The kind and the value are set after it is
    // added, so they take effect at the contact and not at creation.
    template <class T = TriggerItem>
    T* Place(TriggerType type, float value, float z) {
        kiln::GameObject* go = TriggerBox("Item", {0, 1, z});
        auto* item = go->AddComponent<T>();
        item->ItemType = type;
        item->Value = value;
        return item;
    }
};

TEST_F(TriggerItemTest, EndMarksTheRunWonAndDisarms) {
    TriggerItem* end = Place(TriggerType::End, 0, 3);
    EXPECT_FALSE(runner->IsWin);
    RunTo(4);
    EXPECT_TRUE(runner->IsWin);
    EXPECT_FALSE(end->m_Collider->enabled()) << "hidden: the collider is off";
    EXPECT_TRUE(end->gameObject()->activeSelf()) << "the common Hide only disarms";
}

TEST_F(TriggerItemTest, ADiamondGivesALightPulseOnlyWithVibrationsOn) {
    world().CreateGameObject("SDK")->AddComponent<SDKManager>();
    for (const bool vibrations : {true, false}) {
        SCOPED_TRACE(vibrations);
        DataContral::playerData->HasVibrations = vibrations;
        kiln::Haptics::ResetForTests();
        // Both rounds use the same world, so the diamond is placed 2 units ahead of wherever the
        // runner is now. The haptics count is reset above, so the second round can expect 0.
        Place(TriggerType::Diamond, 5, runner->transform()->position().z + 2);
        RunTo(runner->transform()->position().z + 3);
        EXPECT_EQ(kiln::Haptics::playedCount(), vibrations ? 1 : 0);
    }
}

TEST_F(TriggerItemTest, MoveRangeSetsTheLaneHalfWidth) {
    Place(TriggerType::MoveRange, 1.25f, 2);
    RunTo(3);
    EXPECT_FLOAT_EQ(runner->m_MaxXPosition, 1.25f);
    // A move of 10 goes far beyond the lane, so the target stops at the new half width of 1.25.
    runner->SetDeltaPosition(10);
    EXPECT_FLOAT_EQ(runner->m_TargetPosition, 1.25f);
}

TEST_F(TriggerItemTest, SnowTogglesTheSnowEffectOncePerTrigger) {
    Place(TriggerType::Snow, 0, 2);
    Place(TriggerType::Snow, 0, 5);
    kiln::GameObject* snow = runner->SnowEffect->gameObject();
    // The runner has two tagged colliders, its body and its sensor. If one trigger were handled
    // twice, the effect would be switched on and straight off again here.
    RunTo(3);
    EXPECT_TRUE(snow->activeSelf());
    RunTo(6);
    EXPECT_FALSE(snow->activeSelf());
}

TEST_F(TriggerItemTest, CutBlockKindStaysArmed) {
    TriggerItem* cut = Place(TriggerType::CutBlock, 0, 3);
    RunTo(4);
    EXPECT_TRUE(cut->m_Collider->enabled()) << "the second contact must end the cut";
}

TEST_F(TriggerItemTest, OnlyPlayerTaggedCollidersCount) {
    TriggerItem* end = Place(TriggerType::End, 0, 3);
    kiln::GameObject* body = runner->gameObject();
    body->tag = "Untagged";
    // The sensor carries the tag as well and passes through the same box, so both tags have to go
    // before the item can be expected to ignore the runner.
    runner->transform()->Find("SoldierSensor")->gameObject()->tag = "Untagged";
    RunTo(4);
    EXPECT_FALSE(runner->IsWin);
    EXPECT_TRUE(end->m_Collider->enabled());
}

TEST_F(TriggerItemTest, PickupIsDeactivatedWhenPassed) {
    Item* item = Place<Item>(TriggerType::Num, 0, 3);
    RunTo(4);
    // An Item switches off its whole object, unlike the common Hide, which leaves the object
    // active and turns off the collider.
    EXPECT_FALSE(item->gameObject()->activeSelf());
}

TEST_F(TriggerItemTest, MovingPickupSlidesBetweenTheLaneSidesAfterItsDelay) {
    // Placed at z 30, well away from the runner at the origin, so that the slide is not cut short
    // by a contact.
    Item* item = Place<Item>(TriggerType::Num, 0, 30);
    item->IsMove = true;
    item->MoveTime = 1;
    item->Delayed = 0.5f;
    Step();
    // It was placed at x 0, so the first frame has already moved it to one side of the lane, where
    // it waits out its delay.
    EXPECT_FLOAT_EQ(item->transform()->position().x, 2.0f);
    Step(24);  // 0.4 s: still waiting
    EXPECT_FLOAT_EQ(item->transform()->position().x, 2.0f);
    Step(60);  // one slide across done, on the way back
    EXPECT_LT(item->transform()->position().x, 2.0f);
    float lo = 2, hi = -2;
    // Three seconds are longer than a slide across and back at 1 s each, so both ends are seen.
    // The tolerance allows for reading the position once a frame.
    for (int i = 0; i < 180; ++i) {
        Step();
        lo = std::min(lo, item->transform()->position().x);
        hi = std::max(hi, item->transform()->position().x);
    }
    EXPECT_NEAR(lo, -2.0f, 0.1f);
    EXPECT_NEAR(hi, 2.0f, 0.1f);
}

}  // namespace
