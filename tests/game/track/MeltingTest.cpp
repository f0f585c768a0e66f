// Iron cubes and safes under a flame: the molten flows that carry an iron cube's metal down
// the side channel into the cut block, the safe that opens into a money box, and the safe
// that ends the run; and the templates they are built from.
#include <gtest/gtest.h>

#include "game/runner/FlowWater.h"
#include "game/runner/Fragment.h"
#include "game/runner/IFlame.h"
#include "game/runner/IronCube.h"
#include "game/runner/RunPlayer.h"
#include "game/runner/SafeCube.h"
#include "game/ui/FailPanel.h"
#include "kiln/render/MeshRenderer.h"
#include "kiln/render/ParticleSystem.h"
#include "tests/game/track/CutFixture.h"

using namespace meltrun;
using meltrun::testing::CutScene;

namespace {

// A flame with a fixed power, as a trigger box on a kinematic body.
struct TestFlame : kiln::Component, IFlame {
    // A rate per second for lasting contact: at a physics step of 0.02 s, the default 60 melts 1.2
    // a step.
    float power = 60;
    float LongPower() const override { return power; }
    float OncePower() const override { return power; }
};

class MeltingTest : public CutScene {
  protected:
    // The box is 0.4 on a side and centred on the given point, so a flame placed at y 0.7 covers
    // heights 0.5 to 0.9. Its power is set before EndConstruction, so the flame is complete by the
    // time construction closes.
    TestFlame* PlaceFlame(const kiln::Vector3& at, float power) {
        world->BeginConstruction();
        kiln::GameObject* go = world->CreateGameObject("Flame");
        go->SetLayer(10);
        go->transform()->SetPosition(at);
        go->AddComponent<kiln::Rigidbody>()->SetKinematic(true);
        auto* box = go->AddComponent<kiln::BoxCollider>();
        box->SetTrigger(true);
        box->SetSize({0.4f, 0.4f, 0.4f});
        auto* flame = go->AddComponent<TestFlame>();
        flame->power = power;
        world->EndConstruction(go);
        return flame;
    }
    // Gives null when the prefab cannot be built, so a test can stop with an assertion before it
    // uses the result.
    template <class T>
    T* Place(const char* prefab, const kiln::Vector3& at) {
        kiln::GameObject* go = kiln::Instantiate(prefab);
        if (!go) return nullptr;
        go->transform()->SetPosition(at);
        return go->GetComponent<T>();
    }
    // Flows the pool has handed out and not yet taken back.
    std::vector<FlowWater*> FlowsOut() {
        std::vector<FlowWater*> out;
        for (FlowWater* f : world->FindObjectsOfType<FlowWater>())
            if (f->gameObject()->activeInHierarchy()) out.push_back(f);
        return out;
    }
};

// Worth 12, the cube fills flows that leave at 4 or more. Steps of 2.5 take a flow to 2.5, then 5,
// so it leaves holding 5. Two flows use four steps, and the fifth melts the cube out with 2.5 in
// the third flow.
TEST_F(MeltingTest, AnIronCubesFlowsRunDownTheChannelToLiquidEnterAndRaiseTheRank) {
    BuildLevelServices({"FlowWater"});
    CutBlock* block = BuildBlock(1, 1, {5, 9, 20, 30, 9999});
    block->transform()->SetPosition({0, 0, 10});
    LevelWithBlock(block);
    IronCube* cube = Place<IronCube>("Props/IronCube", {0, 0, 0});  // worth 12
    ASSERT_NE(cube, nullptr);
    Frames(1);
    ASSERT_EQ(FlowsOut().size(), 1u) << "an empty flow waits at the cube";

    // 125 a second melts 2.5 a physics step; a flow leaves once it holds a third of 12.
    PlaceFlame({0, 0.7f, 0}, 125);
    float lowestX = 0, lowestZ = 1e9f;
    bool ranInChannel = false;
    // 120 frames are two seconds, long enough for the cube to melt and for both full flows to
    // travel the ten units to the block. Positions are sampled every frame because a flow goes
    // back to the pool on arrival.
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        for (FlowWater* f : FlowsOut()) {
            const kiln::Vector3 p = f->transform()->position();
            lowestX = std::min(lowestX, p.x);
            // The z condition leaves out a flow that has just slid sideways beside the cube: it
            // counts once it is in the channel and has also moved forward.
            if (std::abs(p.x - FlowWater::kChannelX) < 1e-4f && p.z > 0.5f) ranInChannel = true;
            lowestZ = std::min(lowestZ, p.z);
        }
    }
    EXPECT_FALSE(cube->gameObject()->activeSelf()) << "melted down, the cube is gone";
    ASSERT_NE(cube->ShowMat, nullptr);
    EXPECT_EQ(cube->ShowMat->GetColor("_HologramColor"), kiln::Color(1, 0, 0, 1))
        << "glowing full red from half melted on";
    EXPECT_NEAR(lowestX, FlowWater::kChannelX, 1e-4f) << "into the side channel";
    EXPECT_TRUE(ranInChannel) << "and along it toward the block";
    EXPECT_FLOAT_EQ(block->Power, 10) << "two full flows of 5 arrived";
    // The first flow brings Power to 5, which does not exceed the first need of 5. The second
    // brings it to 10, past both 5 and 9, yet one arrival raises the rank by a single step.
    EXPECT_EQ(block->Rank, 1) << "5 is not past 5; 10 is past it, and only one rank";
    const std::vector<FlowWater*> left = FlowsOut();
    ASSERT_EQ(left.size(), 1u) << "the flow filling when the cube ran out never leaves";
    EXPECT_FLOAT_EQ(left[0]->CurrentValue, 2.5f);
    EXPECT_EQ(left[0]->transform()->position(), kiln::Vector3(0, 0, 0));
}

TEST_F(MeltingTest, APartFlowLeavesAQuarterSecondAfterTheFlameOnlyWhenItHoldsMoreThanOne) {
    BuildLevelServices({"FlowWater"});
    CutBlock* block = BuildBlock(1, 1);
    block->transform()->SetPosition({0, 0, 4});
    LevelWithBlock(block);
    struct Case {
        float melted;
        bool leaves;
    };
    // Both amounts are under the 4 that sends a full flow off, so whatever leaves here does so
    // because the flame stopped. The bound is more than 1: 0.9 stays at the cube and 1.5 goes.
    for (const Case c : {Case{0.9f, false}, Case{1.5f, true}}) {
        SCOPED_TRACE(c.melted);
        IronCube* cube = Place<IronCube>("Props/IronCube", {0, 0, 0});
        Frames(1);
        // Power is a rate, so the amount is divided by the step length: 1.5 / 0.02 = 75 a second,
        // which melts 1.5 in one step.
        TestFlame* flame = PlaceFlame({0, 0.7f, 0}, c.melted / 0.02f);  // one step's worth
        world->Step(0.02);
        world->Destroy(flame->gameObject());
        EXPECT_NEAR(cube->Consume, c.melted, 1e-4f);
        Frames(30);  // half a second without flame
        // Consume goes back to 0 when the flow departs, so zero here means it left. The 30 frames
        // are twice the quarter-second wait.
        EXPECT_EQ(cube->Consume == 0, c.leaves);
        // Removed at once, so the next case's cube does not share its spot and its flame with this
        // one.
        world->DestroyImmediate(cube->gameObject());
    }
}

TEST_F(MeltingTest, AFlowThatArrivesAfterTheCutIsReportedAndAddsNothing) {
    BuildLevelServices({"FlowWater"});
    CutBlock* block = BuildBlock(1, 1);
    block->transform()->SetPosition({0, 0, 6});
    LevelWithBlock(block);
    Place<IronCube>("Props/IronCube", {0, 0, 0});
    Frames(1);
    // The cut ends before any metal has melted, so each flow that arrives is late. The log capture
    // starts after this call and holds just what the late arrivals cause.
    block->MoveToNext();  // the cut has ended
    kiln::LogCapture log;
    // At 1.2 a step a flow passes 4 on its fourth step, with 4.8. The 90 frames then leave it time
    // to cover the six units to the block.
    PlaceFlame({0, 0.7f, 0}, 60);
    Frames(90);
    EXPECT_TRUE(log.Contains("after its cut")) << "said in the log";
    EXPECT_FLOAT_EQ(block->Power, 0);
    EXPECT_EQ(log.CountLevel(kiln::LogLevel::Error), 0u) << "and the run goes on";
}

TEST_F(MeltingTest, AMeltedSafeOpensIntoAMoneyBoxThatPaysItsReward) {
    BuildLevelServices({"MoneyBox", "Money"});
    SafeCube* safe = Place<SafeCube>("Props/Safe", {0, 0, 6});  // worth 15, pays 40
    ASSERT_NE(safe, nullptr);
    Frames(1);
    PlaceFlame({0, 0.7f, 6}, 150);  // 3 a step: five steps
    // Five steps take 0.1 s; the rest of the 40 frames let the money box finish growing to full
    // size.
    Frames(40);
    EXPECT_FALSE(safe->gameObject()->activeSelf());
    EXPECT_FALSE(safe->m_Collider->enabled());
    TriggerItem* box = nullptr;
    for (TriggerItem* t : world->FindObjectsOfType<TriggerItem>())
        if (t->gameObject()->name == SafeCube::kMoneyBox) box = t;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->ItemType, TriggerType::Diamond);
    EXPECT_FLOAT_EQ(box->Value, 40);
    EXPECT_TRUE(box->m_Collider->enabled());
    EXPECT_EQ(box->transform()->position(), kiln::Vector3(0, 0, 6));
    EXPECT_NEAR(box->transform()->localScale().x, 1, 1e-3f) << "grown in from a speck";

    // The runner comes in only after the box has been checked, as it would otherwise walk into the
    // box and collect it.
    kiln::GameObject* runnerGo = kiln::Instantiate("Props/Runner");
    RunPlayer* runner = runnerGo->GetComponent<RunPlayer>();
    runner->Init();
    const float before = Money();
    runner->m_AutoMoveForward = true;
    // The loop stops at the first change of Money, so the whole 40 must be paid at once; a reward
    // paid in parts would fail the check below.
    for (int i = 0; i < 200 && Money() == before; ++i)
        Frames(1);
    EXPECT_FLOAT_EQ(Money(), before + 40);
}

TEST_F(MeltingTest, WalkingIntoASafeEndsTheRunWhetherOrNotItWasMelted) {
    BuildLevelServices({});
    SafeCube* safe = Place<SafeCube>("Props/Safe", {0, 0, 4});
    kiln::GameObject* runnerGo = kiln::Instantiate("Props/Runner");
    RunPlayer* runner = runnerGo->GetComponent<RunPlayer>();
    runner->Init();
    runner->m_AutoMoveForward = true;
    for (int i = 0; i < 200 && !UIRoot::Inst()->Get<FailPanel>(); ++i)
        Frames(1);
    EXPECT_NE(UIRoot::Inst()->Get<FailPanel>(), nullptr) << "no end trigger passed: a loss";
    EXPECT_FALSE(runner->m_AutoMoveForward);
    EXPECT_TRUE(safe->gameObject()->activeSelf()) << "the safe stays";
    EXPECT_TRUE(safe->m_Collider->enabled());
}

TEST_F(MeltingTest, ATemplateMissingAChildItsCodeNeedsFailsToLoadNamingFileAndPath) {
    // The templates here each lack one child. Changing the root does not carry over to other
    // tests, since SetUp points it back at the game's assets.
    kiln::Resources::SetAssetRoot(std::string(TEST_DATA_DIR) + "/track");
    struct Case {
        const char* path;
        const char* child;
    };
    for (const Case c :
         {Case{"IronCubeWithoutShow", "Model/Show"}, Case{"FlowWithoutModel", "Model"},
          Case{"SafeWithoutNum", "Num"}, Case{"BlockWithoutLiquidEnter", "LiquidEnter"}}) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_EQ(kiln::Resources::Load(c.path, error), nullptr);
        EXPECT_NE(error.find(std::string(c.path) + ".json"), std::string::npos) << error;
        // The quotes are part of the search, so the message has to name the exact child path and
        // not merely contain its letters.
        EXPECT_NE(error.find(std::string("\"") + c.child + "\""), std::string::npos) << error;
        EXPECT_EQ(kiln::Instantiate(c.path), nullptr) << "nothing half-built";
    }
}

}  // namespace

namespace {

TEST_F(MeltingTest, AFragmentBurstsIntoFallingPiecesAndIsGoneThreeSecondsLater) {
    BuildLevelServices({"Explosioncar"});
    world->BeginConstruction();
    kiln::GameObject* model = world->CreateGameObject("Car");
    model->transform()->SetPosition({1, 0, 5});
    kiln::GameObject* broken = world->CreateGameObject("Broken", model->transform());
    // The broken model starts hidden under the whole one, and Explosion has to switch it on as
    // well as detach it.
    broken->SetActive(false);
    for (int i = 0; i < 3; ++i) {
        kiln::GameObject* piece =
            kiln::CreatePrimitive(kiln::PrimitiveType::Cube, "Piece", broken->transform());
        piece->transform()->SetLocalPosition({0.6f * i, 1, 0});
    }
    auto* fragment = broken->AddComponent<Fragment>();
    world->EndConstruction(model);

    fragment->Explosion();
    EXPECT_EQ(broken->transform()->parent(), nullptr) << "let go of its model";
    EXPECT_TRUE(broken->activeSelf());
    EXPECT_EQ(broken->transform()->position(), kiln::Vector3(1, 0, 5)) << "where it was";
    kiln::Transform* burst = nullptr;
    for (auto* ps : world->FindObjectsOfType<kiln::ParticleSystem>())
        if (ps->gameObject()->name == "Explosioncar") burst = ps->transform();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->position(), kiln::Vector3(1, 2, 5));
    // Taken after the burst but before any frame has run, so it is the height from which the piece
    // starts to fall.
    const float y0 = broken->transform()->GetChild(0)->position().y;
    Frames(60);
    EXPECT_LT(broken->transform()->GetChild(0)->position().y, y0) << "the pieces fall";
    // That makes 170 frames, about 2.83 s: two thirds of the way through the shrink, which runs
    // from 2.5 to 3 s. An even shrink would leave a scale near 0.33, under the 0.5 tested.
    Frames(110);  // 2.5 s of falling, then a shrink over 0.5 s
    EXPECT_LT(broken->transform()->GetChild(0)->localScale().x, 0.5f) << "and shrink away";
    // The handle is made while the object still exists and turns false once it is destroyed, which
    // a plain pointer could not show. Twenty more frames reach 190, about 3.17 s, just past the
    // removal.
    kiln::Handle<kiln::GameObject> gone(broken);
    Frames(20);
    EXPECT_FALSE(gone) << "removed 3 s after the burst";
}

}  // namespace
