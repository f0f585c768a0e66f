// Gates: the lock melts under the flame before the value rises, passing an open gate
// changes the runner's stat by the value's whole part, the display's sign and colour, the
// lock indicator, random gates and the double-hand gate.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game/runner/Flamethrower.h"
#include "game/runner/Gates.h"
#include "kiln/physics/Collider.h"
#include "kiln/render/Material.h"
#include "kiln/render/SpriteRenderer.h"
#include "kiln/render/TextMesh.h"
#include "tests/game/track/TrackScene.h"

using namespace meltrun;
using meltrun::testing::TrackScene;

namespace {

// Gate planes are compared with these exact opaque colours. Red covers zero as well as negative
// values, since a gate turns green only when its value is above zero.
const kiln::Color kGreen(0, 1, 0, 1);
const kiln::Color kRed(1, 0, 0, 1);

class GatesTest : public TrackScene {
  protected:
    template <class T = Door>
    T* PlaceGate(const char* prefab, float z, float x = 0) {
        // Fields set now are read when the gate starts, at the next frame.
        kiln::GameObject* go = kiln::Instantiate(prefab);
        EXPECT_NE(go, nullptr) << prefab;
        go->transform()->SetPosition({x, 0, z});
        return go->GetComponent<T>();
    }
    // Lock goes into both MaxValue and CurrentValue, so the gate starts with its lock whole; a
    // lock of 0 gives a gate that is open from the start. Call it before the step in which the
    // gate starts, or the display is set up from the prefab's own fields.
    Door* Gate(DoorType type, float value, float lock, float z) {
        Door* gate = PlaceGate("Props/Gate", z);
        gate->doorType = type;
        gate->Value = value;
        gate->MaxValue = gate->CurrentValue = lock;
        return gate;
    }
    // With the flames put away, neither a lock nor a value changes on the way in, so a test can
    // compare against exactly the numbers it set.
    void FlamesOff() {
        for (Flamethrower* f : runner->Flamethrowers)
            f->gameObject()->SetActive(false);
    }
    float Stat(DoorType type) const {
        return type == DoorType::Power   ? runner->Power
               : type == DoorType::Speed ? runner->Speed
                                         : runner->Length;
    }
};

TEST_F(GatesTest, LockMeltsFirstThenTheValueRisesThenTheRunnerTakesIt) {
    Door* gate = Gate(DoorType::Power, 10, 1, 4);
    Step();
    EXPECT_FLOAT_EQ(gate->DoorMat->GetFloat("_MaskOffset"), 1.0f) << "full lock to start";
    Run();
    bool valueRoseWhileLocked = false, lockMelted = false, valueRose = false;
    float valueWhenPassed = 0;
    for (int i = 0; i < 240 && gate->gameObject()->activeSelf(); ++i) {
        // Read before the step, because the step that hides the gate is also the one in which the
        // runner takes the value. When the loop ends this holds the value going into that last
        // step.
        valueWhenPassed = gate->Value;
        Step();
        // Exact comparison with 10 is meant here: while any lock is left the flame must not touch
        // the value at all, not even by a fraction.
        if (gate->CurrentValue > 0 && gate->Value != 10) valueRoseWhileLocked = true;
        if (gate->CurrentValue == 0) lockMelted = true;
        if (gate->Value > 10) valueRose = true;
    }
    EXPECT_TRUE(lockMelted);
    EXPECT_FALSE(valueRoseWhileLocked);
    EXPECT_TRUE(valueRose) << "the flame kept playing on the open gate";
    EXPECT_FALSE(gate->gameObject()->activeSelf()) << "passed";
    // The runner's Power starts at 0, so its total is just what the gate gave. The fraction is
    // dropped, so a value of 13.8 would add 13.
    EXPECT_FLOAT_EQ(runner->Power, std::trunc(valueWhenPassed));
    EXPECT_FLOAT_EQ(gate->DoorMat->GetFloat("_MaskOffset"), 0.0f) << "the bars are gone";
    EXPECT_EQ(PooledInstances("Door"), 1u) << "the burst where the gate stood";
}

TEST_F(GatesTest, LockedGateReachedUnmeltedIsPassedWithoutEffect) {
    FlamesOff();
    Door* gate = Gate(DoorType::Speed, 10, 3, 3);
    RunTo(6);
    EXPECT_FLOAT_EQ(runner->Speed, 0);
    EXPECT_TRUE(gate->gameObject()->activeSelf());
    EXPECT_TRUE(gate->m_Collider->enabled());
    EXPECT_FLOAT_EQ(gate->CurrentValue, 3);
}

TEST_F(GatesTest, OpenGateShowsItsSignAndWholeValueAndAddsThat) {
    struct Case {
        DoorType type;
        float value;
        const char* shown;
        kiln::Color colour;
        float added;
    };
    // The sign comes from the raw value and the digits from its whole part, cut toward zero. So
    // 12.7 shows +12, while -0.6 has the whole part 0 yet still shows a minus and red. Exactly 0
    // is not above zero, so it also reads -0.
    const Case cases[] = {
        {DoorType::Power, 12.7f, "+12", kGreen, 12},
        {DoorType::Speed, -5, "-5", kRed, -5},
        {DoorType::Length, 0, "-0", kRed, 0},
        {DoorType::Power, -0.6f, "-0", kRed, 0},
    };
    FlamesOff();  // no flame to raise the values on the way in
    std::vector<Door*> gates;
    // Gates stand at z 3, 6, 9 and 12. Running to one unit past a gate leaves the next still two
    // units ahead, so each pass changes a stat by one gate's value.
    float z = 3;
    for (const Case& c : cases) {
        gates.push_back(Gate(c.type, c.value, 0, z));
        z += 3;
    }
    Step();
    for (size_t i = 0; i < gates.size(); ++i) {
        const Case& c = cases[i];
        Door* gate = gates[i];
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(gate->Num->text, c.shown);
        EXPECT_EQ(gate->Plane->color, c.colour);
        EXPECT_EQ(gate->Name->text, c.type == DoorType::Power   ? "Power"
                                    : c.type == DoorType::Speed ? "Speed"
                                                                : "Length");
        // Two of the cases feed Power, so the gain is measured as a difference: the last gate
        // finds 12 already there and must add 0 to it.
        const float before = Stat(c.type);
        RunTo(gate->transform()->position().z + 1);
        EXPECT_FALSE(gate->gameObject()->activeSelf());
        EXPECT_FLOAT_EQ(Stat(c.type) - before, c.added);
    }
}

TEST_F(GatesTest, FlameOnAnOpenNegativeGateTurnsItPositiveAndGreen) {
    Door* gate = Gate(DoorType::Power, -20, 0, 50);
    Step();
    EXPECT_EQ(gate->Plane->color, kRed);
    // Four hits of 5 bring -20 to exactly 0, the edge case for the colour. LongAttack is called
    // directly, and the gate stands far off at z 50, so no other change mixes in.
    for (int i = 0; i < 4; ++i)
        gate->LongAttack(5);
    EXPECT_EQ(gate->Num->text, "-0");
    EXPECT_EQ(gate->Plane->color, kRed) << "0 is not positive";
    // The whole part is still 0, but the raw 0.5 is above zero, so sign and colour flip before the
    // digits do.
    gate->LongAttack(0.5f);
    EXPECT_EQ(gate->Num->text, "+0");
    EXPECT_EQ(gate->Plane->color, kGreen);
    gate->OnceAttack(100);
    EXPECT_FLOAT_EQ(gate->Value, 0.5f) << "discrete hits do nothing to a gate";
}

TEST_F(GatesTest, LockIndicatorFollowsTheLockLeft) {
    Door* gate = Gate(DoorType::Power, 1, 4, 50);
    Step();
    kiln::Transform* knob = gate->Progress->GetChild(0);
    struct Case {
        float v, x;
    };
    // The knob runs from -2.78 at a full lock to 2.78 at none, that is x = 2.78 - 5.56 * v with v
    // held between 0 and 1. The material gets v as it is, so 1.5 stops the knob at its end but
    // still reaches _MaskOffset as 1.5.
    for (const Case c :
         {Case{1, -2.78f}, Case{0.5f, 0}, Case{0, 2.78f}, Case{1.5f, -2.78f}, Case{-0.5f, 2.78f}}) {
        gate->RefreshProgress(c.v);
        EXPECT_NEAR(knob->localPosition().x, c.x, 1e-5f) << c.v;
        EXPECT_FLOAT_EQ(knob->localPosition().y, 0.713f);
        EXPECT_FLOAT_EQ(gate->DoorMat->GetFloat("_MaskOffset"), c.v);
    }
    // One off a lock of 4 leaves 3, a share of 0.75, which puts the knob at 2.78 - 4.17 = -1.39.
    gate->LongAttack(1);
    EXPECT_NEAR(knob->localPosition().x, 2.78f - 5.56f * 0.75f, 1e-5f);
    EXPECT_FLOAT_EQ(gate->Value, 1) << "locked: the value waits";

    // With MaxValue 0 the share left would be 0 / 0, so this case pins the result down as an empty
    // indicator instead of a position that is not a number.
    Door* empty = Gate(DoorType::Power, 1, 0, 60);
    Step();
    EXPECT_NEAR(empty->Progress->GetChild(0)->localPosition().x, 2.78f, 1e-5f)
        << "no lock: an empty indicator";
}

TEST_F(GatesTest, MovingGateSlidesAcrossTheLane) {
    Door* gate = Gate(DoorType::Power, 1, 0, 50);
    gate->IsMove = true;
    gate->MoveTime = 1;
    Step();
    EXPECT_NEAR(gate->transform()->position().x, 1.5f, 0.2f);
    // Starts above the gate's whole range, so the first sample replaces it. The gate goes to the
    // 1.5 side first, and the lowest x seen then shows how far it swings the other way.
    float lo = 2;
    for (int i = 0; i < 120; ++i) {
        Step();
        lo = std::min(lo, gate->transform()->position().x);
    }
    EXPECT_NEAR(lo, -1.5f, 0.05f);
}

TEST_F(GatesTest, RandomGateDrawsFromMinToBelowMaxAndShowsNothingOfIt) {
    std::set<int> drawn;
    std::vector<RandomDoor*> gates;
    // If the 20 values are equally likely, 400 draws miss a given one with a chance of 0.95 to the
    // 400th, about one in a billion, so the exact count below is a sound demand.
    for (int i = 0; i < 400; ++i)
        gates.push_back(PlaceGate<RandomDoor>("Props/RandomGate", 100 + i));
    Step();
    for (RandomDoor* g : gates) {
        EXPECT_EQ(g->Value, std::trunc(g->Value));
        drawn.insert(static_cast<int>(g->Value));
        EXPECT_EQ(g->Num->text, "?") << "the number is the model's";
    }
    // The set is sorted, so its ends are the least and greatest draws. Twenty distinct whole
    // numbers from -10 to 9 leave no gap between them.
    EXPECT_EQ(*drawn.begin(), -10);
    EXPECT_EQ(*drawn.rbegin(), 9) << "the upper bound is exclusive";
    EXPECT_EQ(drawn.size(), 20u);
}

TEST_F(GatesTest, DoubleHandGateGivesTheSecondFlamethrowerOnceMelted) {
    DoubleHand* gate = PlaceGate<DoubleHand>("Props/DoubleHandGate", 4);
    gate->MaxValue = gate->CurrentValue = 1;
    Step();
    EXPECT_TRUE(gate->Progress->gameObject()->activeSelf());
    EXPECT_FALSE(runner->Flamethrowers[1]->gameObject()->activeSelf());
    RunTo(7);
    EXPECT_FLOAT_EQ(gate->CurrentValue, 0);
    EXPECT_FALSE(gate->Progress->gameObject()->activeSelf()) << "hidden once open";
    EXPECT_TRUE(runner->IsDoubleHand);
    EXPECT_TRUE(runner->Flamethrowers[1]->gameObject()->activeSelf());
    EXPECT_TRUE(gate->gameObject()->activeSelf()) << "the gate is neither hidden";
    EXPECT_TRUE(gate->m_Collider->enabled()) << "nor disarmed";
    // Unlike the plain gate, which ignores discrete hits, this one takes them once its lock is
    // gone: its value goes from 0 to 2.
    gate->OnceAttack(2);
    EXPECT_FLOAT_EQ(gate->Value, 2) << "open: discrete hits add to the value";
}

TEST_F(GatesTest, TwoDoubleHandGatesLeaveTwoFlamethrowersAsOne) {
    // Both gates are open from the start, so the runner meets the second one already holding two
    // flamethrowers. The hands must keep their places at 0.3 and -0.3 and not be shifted again.
    for (float z : {4.0f, 8.0f}) {
        DoubleHand* open = PlaceGate<DoubleHand>("Props/DoubleHandGate", z);
        open->MaxValue = open->CurrentValue = 0;
    }
    RunTo(10);
    ASSERT_TRUE(runner->IsDoubleHand);
    EXPECT_TRUE(runner->Flamethrowers[0]->gameObject()->activeSelf());
    EXPECT_TRUE(runner->Flamethrowers[1]->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(runner->Flamethrowers[0]->transform()->localPosition().x, 0.3f);
    EXPECT_FLOAT_EQ(runner->Flamethrowers[1]->transform()->localPosition().x, -0.3f);
}

TEST_F(GatesTest, LockedDoubleHandGateGivesNothing) {
    FlamesOff();
    DoubleHand* gate = PlaceGate<DoubleHand>("Props/DoubleHandGate", 3);
    gate->MaxValue = gate->CurrentValue = 1;
    RunTo(6);
    EXPECT_FALSE(runner->IsDoubleHand);
    gate->OnceAttack(2);
    EXPECT_FLOAT_EQ(gate->Value, 0) << "locked: discrete hits do nothing";
}

}  // namespace
