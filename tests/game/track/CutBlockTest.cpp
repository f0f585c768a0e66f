// The cut block: rank and display from molten metal, the cubes a tool breaks and what they
// pay, the tool's slow-down, and the block's one move after the cut.
#include <gtest/gtest.h>

#include "game/core/Const.h"
#include "game/runner/RunPlayer.h"
#include "kiln/render/MeshRenderer.h"
#include "kiln/render/ParticleSystem.h"
#include "tests/game/track/CutFixture.h"

using namespace meltrun;
using meltrun::testing::BuildRunner;
using meltrun::testing::CutScene;

namespace {

// A missing label yields a text that matches no expected value, so the test reports a mismatch
// instead of dereferencing null.
std::string TextOf(kiln::ui::Text* t) {
    return t ? t->text() : "(none)";
}

}  // namespace

TEST_F(CutScene, MoltenMetalRaisesTheRankByAtMostOneAndTheDisplayFollows) {
    struct Case {
        const char* what;
        std::vector<float> flows;
        int rank;
        const char* current;
        const char* next;
        const char* scale;
        float fill;
    };
    // The percentages show that a rise spends the threshold. 90 stays below 100; 260 more makes
    // 350, and the rise leaves 250, shown as 250%. Only the next flow can raise the rank again:
    // 251 less 100 leaves 151. The text may pass 100% while the fill stops at 1.
    const Case cases[] = {
        {"nothing yet", {}, 0, "1", "2", "0%", 0},
        {"below the first threshold", {90}, 0, "1", "2", "90%", 0.9f},
        {"exactly at it is not past it", {100}, 0, "1", "2", "100%", 1},
        {"90 then 260: one rank only", {90, 260}, 1, "2", "3", "250%", 1},
        {"the next flow raises it again", {90, 260, 1}, 2, "3", "4", "151%", 1},
        {"the top rank never rises", {101, 100, 100, 150, 20000}, 4, "5", "6", "209%", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CutBlock* block = BuildBlock(1, 1);
        Frames(1);  // the start-up refresh
        // The flows go in one at a time because the limit of one rank applies to each call. Adding
        // their sum in one call would give a different rank.
        for (float f : c.flows)
            block->AddPower(f);
        EXPECT_EQ(block->Rank, c.rank);
        EXPECT_EQ(block->ToolIndex(), c.rank);
        EXPECT_EQ(TextOf(block->CurrentLV), c.current);
        EXPECT_EQ(TextOf(block->NextLV), c.next);
        EXPECT_EQ(TextOf(block->Scale), c.scale);
        ASSERT_NE(block->Progress, nullptr);
        EXPECT_NEAR(block->Progress->fillAmount(), c.fill, 1e-6f) << "the image keeps 0..1";
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(block->CutTools->GetChild(i)->gameObject()->activeSelf(), i == c.rank)
                << "only the tool of the rank shows";
        // The block is removed at once, so the next case starts with a single fresh block at rank
        // 0.
        world->DestroyImmediate(block->gameObject());
    }
}

TEST_F(CutScene, ABlockWithoutCubesOrWithAShortTableIsReportedAndStillWorks) {
    {
        // The capture has to exist before the block is built, since the message is logged during
        // building. Each half has its own scope and therefore its own log.
        kiln::LogCapture log;
        CutBlock* block = BuildBlock(0, 0);
        EXPECT_TRUE(log.Contains("no Group of cubes")) << "names what is missing";
        EXPECT_FLOAT_EQ(block->CubeProgress(), 0) << "nothing left to cut";
        // Nothing is checked after this. Starting the move and running frames on a block without
        // cubes just has to come through without a crash.
        block->MoveToNext();
        Frames(5);
    }
    {
        kiln::LogCapture log;
        CutBlock* block = BuildBlock(1, 1, {10, 20});
        EXPECT_TRUE(log.Contains("NeedPower has 2 entries")) << log.lines().size();
        // 15 passes 10 and leaves 5 at rank 1. The second flow makes exactly 20, which is not past
        // it. The third makes 35, but the table has no third entry to rise to, so the rank stays
        // at 1.
        for (float f : {15.0f, 15.0f, 15.0f, 15.0f})
            block->AddPower(f);
        EXPECT_EQ(block->Rank, 1) << "a rank for each threshold the table has";
        EXPECT_EQ(TextOf(block->CurrentLV), "2");
    }
}

TEST_F(CutScene, ACubeBreaksOnlyBelowZeroAndPaysIncomePlusOneWithTheSameTip) {
    BuildLevelServices({"CubeDestroy", "MeatTip"});
    BuildRunner(*world);
    CutBlock* block = BuildBlock(2, 1);
    LevelWithBlock(block);
    BaseCube* cube = CubeAt(block, 0, 0);
    ASSERT_NE(cube, nullptr);
    const kiln::Color palette = cube->GetColor();
    BuildHand({0, 0, 0});        // 16 hit points a second
    // 1/16 is exact in binary floating point, so each frame takes exactly 1 hit point. The
    // comparison with 0 further down relies on that; a step of 1/60 would bring in rounding.
    const double dt = 1.0 / 16;  // one hit point a frame
    world->Step(dt);
    ASSERT_LT(cube->HP, BaseCube::kFullHP) << "the edge touches the cube";

    // The first step has already begun the cut, so this sets the health in the middle of it. One
    // frame brings it to exactly 0, and the frame after that takes it below.
    cube->HP = 1;  // the next frame takes exactly one
    const float before = Money();
    world->Step(dt);
    EXPECT_EQ(cube->HP, 0.0f);
    EXPECT_FALSE(cube->gameObject()->isDestroying()) << "exactly 0 still stands";
    EXPECT_FLOAT_EQ(Money(), before);

    // After the next step the raw cube pointer dangles and must not be used. The handle can still
    // be asked whether the cube exists, and the colour was copied earlier for the same reason.
    const kiln::Handle<BaseCube> held(cube);  // the cube is destroyed at the frame's end
    world->Step(dt);
    EXPECT_FALSE(held) << "below 0 it breaks";
    // The same amount is checked twice, as the money gained and as the whole number in the tip.
    const float reward = Income() + 1;
    EXPECT_FLOAT_EQ(Money(), before + reward);
    ASSERT_NE(block->CubeGroup, nullptr);
    EXPECT_FLOAT_EQ(block->CubeProgress(), 0.5f) << "one cube of two is gone";
    ASSERT_TRUE(main->CutProgress);
    EXPECT_TRUE(main->CutProgress->gameObject()->activeSelf()) << "shown while the tool is in";
    auto* bar = main->CutProgress->Find("Progress")->gameObject()->GetComponent<kiln::ui::Image>();
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.5f) << "the main panel's bar shows the share cut";

    kiln::Transform* tip = UIRoot::Inst()->Root->Find("MeatTip");
    ASSERT_NE(tip, nullptr) << "the tip shows on the UI root";
    auto* text = tip->Find("Tip/Text")->gameObject()->GetComponent<kiln::ui::Text>();
    EXPECT_EQ(text->text(), "+" + std::to_string(static_cast<int>(reward)));
    kiln::Transform* burst = VFX::Tra->Find("CubeDestroy");
    // The burst need not sit directly under the effects root. If it is not found there, the
    // particle systems of the whole world are searched by object name.
    if (!burst) {
        for (auto* ps : world->FindObjectsOfType<kiln::ParticleSystem>())
            if (ps->gameObject()->name == "CubeDestroy") burst = ps->transform();
    }
    ASSERT_NE(burst, nullptr);
    auto* ps = burst->gameObject()->GetComponent<kiln::ParticleSystem>();
    EXPECT_EQ(ps->material()->GetColor("_Color"), palette) << "bursts in the cube's colour";
}

TEST_F(CutScene, TwoToolsOnOneCubeRunOneHurtRoutine) {
    BuildRunner(*world);
    CutBlock* block = BuildBlock(1, 1);
    BaseCube* cube = CubeAt(block, 0, 0);
    BuildHand({-0.2f, 0, 0});
    world->Step(1.0 / 16);
    BuildHand({0.2f, 0, 0});
    world->Step(1.0 / 16);
    // Both hands already touch the cube when its health is set. One routine takes 16 x 1/16 = 1
    // and leaves 4, while two running side by side would leave 3.
    cube->HP = 5;
    world->Step(1.0 / 16);
    EXPECT_FLOAT_EQ(cube->HP, 4) << "one tool's 16 a second, not two";
}

TEST_F(CutScene, LeavingOneCubeWhileTheAttackPointStillOverlapsAnotherKeepsTheSlowSpeed) {
    RunPlayer* player = BuildRunner(*world);
    player->Init();
    BuildBlock(2, 1);  // cubes at x = 0 and x = 0.25
    CuttingHand* hand = BuildHand({0.1f, 0, 0}, 1);
    world->Step(0.02);
    // The slowed speed is the normal speed times the hand's drag, so the expectation follows both
    // values if they are retuned.
    const float slow = Const::PlayerMoveSpeed * hand->Drag();
    EXPECT_FLOAT_EQ(player->m_TargetSpeed, slow) << "inside the block";

    // The hand is now 0.45 from the first cube's centre and 0.2 from the second's. If leaving any
    // one cube restored the speed, the player would run at full speed while still cutting.
    hand->transform()->SetPosition({0.45f, 0, 0});  // off the first cube, into the second
    world->Step(0.02);
    EXPECT_FLOAT_EQ(player->m_TargetSpeed, slow);

    hand->transform()->SetPosition({2, 0, 0});
    world->Step(0.02);
    EXPECT_FLOAT_EQ(player->m_TargetSpeed, Const::PlayerMoveSpeed) << "out of the block";
    EXPECT_FLOAT_EQ(player->XMoveScle, 1);
}

TEST_F(CutScene, TheBlockMovesOnceTwoSecondsAfterTheFirstCutToWhereNextPointIsThen) {
    CutBlock* block = BuildBlock(1, 1);
    block->transform()->SetPosition({0, 0, 50});
    block->MoveToNext();
    EXPECT_TRUE(block->IsNext);
    Frames(60);  // one second
    EXPECT_EQ(block->transform()->position(), kiln::Vector3(0, 0, 50)) << "not yet";
    // The target is changed after the move was requested. A block that stored the position during
    // MoveToNext would end up at the old place.
    block->NextPoint->SetPosition({3, -2, 60});  // read when the move happens
    // Together with the first 60 frames this makes 121, one frame past two seconds.
    Frames(61);
    EXPECT_EQ(block->transform()->position(), kiln::Vector3(3, -2, 60));

    block->MoveToNext();  // a second cut
    Frames(150);
    EXPECT_EQ(block->transform()->position(), kiln::Vector3(3, -2, 60)) << "at most once";
}

TEST_F(CutScene, CreatMakesEveryChildACubeAndOffsetPosMovesThemUpOrDownOnly) {
    world->BeginConstruction();
    kiln::GameObject* holder = world->CreateGameObject("Cubes");
    // The three children cover the starting states: nothing attached, a box that is not a trigger,
    // and a finished cube. All must end up alike, with one trigger box on the cube layer.
    kiln::GameObject* plain = world->CreateGameObject("Plain", holder->transform());
    kiln::GameObject* solid = world->CreateGameObject("Solid", holder->transform());
    solid->AddComponent<kiln::BoxCollider>();  // not a trigger yet
    kiln::GameObject* ready = world->CreateGameObject("Ready", holder->transform());
    BaseCube* existing = ready->AddComponent<BaseCube>();
    for (int i = 0; i < 3; ++i)
        holder->transform()->GetChild(i)->SetLocalPosition({static_cast<float>(i), 1, 2});
    auto* group = holder->AddComponent<Group>();
    world->EndConstruction(holder);

    group->Creat();
    ASSERT_EQ(group->CubeList.size(), 3u);
    EXPECT_EQ(group->FullNum, 3);
    EXPECT_EQ(group->CubeList[0]->gameObject(), plain) << "in the children's order";
    EXPECT_EQ(group->CubeList[2].get(), existing) << "a cube already made is kept";
    for (kiln::GameObject* go : {plain, solid, ready}) {
        SCOPED_TRACE(go->name);
        EXPECT_EQ(go->layer(), Group::kCubeLayer);
        // Exactly one box means that a missing one is added and an existing one is reused, not
        // doubled.
        EXPECT_EQ(go->GetComponents<kiln::BoxCollider>().size(), 1u);
        EXPECT_TRUE(go->GetComponent<kiln::BoxCollider>()->isTrigger());
    }

    group->OffsetPos(0.1f);
    // One changed height is enough, so a child whose offset happens to be zero does not fail the
    // test. Each y has to stay between 0.9 and 1.1, apart from rounding.
    bool moved = false;
    for (int i = 0; i < 3; ++i) {
        const kiln::Vector3 p = holder->transform()->GetChild(i)->localPosition();
        EXPECT_FLOAT_EQ(p.x, static_cast<float>(i));
        EXPECT_FLOAT_EQ(p.z, 2);
        EXPECT_LE(std::abs(p.y - 1), 0.1f + 1e-6f);
        moved = moved || p.y != 1;
    }
    EXPECT_TRUE(moved);
}
