// The free mode in play: areas laid out from the house rows, people sent out and collected,
// the way on to the next area, and what a broken table or a missing area does.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "game/core/CoreComponents.h"
#include "game/core/GameScenes.h"
#include "game/core/GameSupport.h"
#include "game/data/FreeMaps.h"
#include "game/runner/AdjustModel.h"
#include "game/runner/FreeAI.h"
#include "game/runner/FreeHouse.h"
#include "game/runner/FreePlayer.h"
#include "game/runner/FreeScene.h"
#include "game/runner/LookAtArrow.h"
#include "game/runner/RunnerHat.h"
#include "game/runner/UI_3D.h"
#include "game/ui/FreePanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/PlayScenes.h"
#include "kiln/assets/Instantiate.h"
#include "kiln/input/InputSystem.h"
#include "kiln/storage/SaveStore.h"
#include "kiln/ui/Button.h"
#include "kiln/ui/EventSystem.h"
#include "kiln/ui/Text.h"
#include "tests/game/models/ModelsTestSupport.h"
#include "tests/game/ui/UiTestWorld.h"

namespace meltrun::test {
namespace {

constexpr double kFrame = 1.0 / 60;

// Item tables, `houses` house rows (row k: Lv k + 1, 2 s per person, 4 people, 2 out at
// once) and one character row per level.
std::unique_ptr<config::GameConfigurations> Tables(int houses) {
    // Each level gets its own meat amount, five times its Lv: for k = 2 the row has Lv 3 and 15
    // meat. The house row and the character row of one level share the same Lv.
    auto data = ItemTables(21);
    for (int k = 0; k < houses; ++k) {
        config::HouseData* row = data->add_m_housedata();
        row->set_lv(k + 1);
        row->set_npccreattime(2);
        row->set_peoplenum(4);
        row->set_groupnum(2);
        config::AIData* ai = data->add_m_aidata();
        ai->set_lv(k + 1);
        ai->set_meatnum(5 * (k + 1));
        ai->set_movespeed(2);
    }
    return data;
}

// Runs the free mode in a UI world with its own store and tables. Load enters a scene by name and
// Touch collects one chosen person through the physics, so the tests exercise the real path from
// contact to save.
class FreeModeTest : public UiWorld {
  protected:
    void SetUp() override {
        UiWorld::SetUp();
        RegisterGameComponents();
        const std::string saves = std::string(TEST_OUTPUT_DIR) + "/free-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Saves of an earlier run would otherwise be there when a test reads the store.
        std::filesystem::remove_all(saves);
        store_ = std::make_unique<kiln::SaveStore>(saves);
        game_ = std::make_unique<LoadedGame>();
        DataContral::SetStore(store_.get());
        DataContral::gameData = std::make_unique<GameData>();
        DataContral::gameData->InitDefault();
        ASSERT_TRUE(DataContral::LoadResourcesConfig());
        // Comes after LoadResourcesConfig so that the test tables replace the loaded ones. At
        // three houses an area, 21 rows fill areas 0 to 6.
        UseTables(21);
        world->CreateGameObject("GameSupport")->AddComponent<GameSupport>();
        root = MakeRootFromTemplate();
        ASSERT_NE(root, nullptr);
        RegisterGameScenes(world->scenes());
        // Keeps the UI from reading the pointer. Buttons are pressed through onClick, and the drag
        // test feeds the input system itself.
        kiln::ui::EventSystem::current()->readsInput = false;
    }
    void TearDown() override {
        // The world is torn down before the loaded game is released, in the reverse order of
        // SetUp.
        UiWorld::TearDown();
        game_.reset();
    }
    // Swaps all tables at once. Call it before entering an area, because the house rows are picked
    // on entry.
    void UseTables(int houses) { DataContral::SetExcleData(Tables(houses)); }
    FreeModel& free() { return DataContral::CurrentWorld()->FreeModel; }
    void Frames(int n) { world->StepFrames(n, kFrame); }
    // Steps two frames so that the new scene's objects have started before a test looks at them.
    // The result can be null, so callers assert on it first.
    FreeScene* Load(const std::string& scene) {
        world->LoadSceneNow(scene);
        Frames(2);
        return FreeScene::Inst();
    }
    // Puts the walker on a person (the others well away) and lets the physics see it.
    void Touch(FreeScene* scene, FreeAI* ai) {
        // The others line up from x = 30 in steps of 3, at z = 30, so that none of them overlaps
        // the walker or another person. They are disabled so that they do not walk back, and they
        // stay disabled after Touch returns.
        float away = 30;
        for (FreeAI* other : scene->LiveAIs()) {
            if (other == ai) continue;
            other->SetEnabled(false);
            other->transform()->SetPosition({away, 0, 30});
            away += 3;
        }
        kiln::Transform* walker = scene->Player->transform();
        walker->SetPosition(ai->transform()->position());
        // The target moves together with the walker, so that it is not left pointing at the old
        // place.
        scene->Player->GroundTarget->SetPosition(ai->transform()->position());
        ai->SetEnabled(false);  // stand still while touched
        Frames(3);
    }

    UIRoot* root = nullptr;

  private:
    // DataContral is given only a raw pointer to the store, so the fixture owns it for the length
    // of the test.
    std::unique_ptr<kiln::SaveStore> store_;
    std::unique_ptr<LoadedGame> game_;
};

}  // namespace

TEST_F(FreeModeTest, EachAreaTakesThreeHouseRowsInOrder) {
    struct Case {
        int area;
        std::vector<int> lvs;
    };
    // Area n takes the levels 3n + 1 to 3n + 3: area 1 gets 4 to 6, and area 6, the last one, gets
    // 19 to 21.
    for (const Case& c : {Case{0, {1, 2, 3}}, Case{1, {4, 5, 6}}, Case{6, {19, 20, 21}}}) {
        std::vector<int> lvs;
        for (const config::HouseData& row : HouseRowsOfMap(c.area))
            lvs.push_back(row.lv());
        EXPECT_EQ(lvs, c.lvs) << c.area;
    }
    // A table too short for the area: the missing rows are reported and left out.
    UseTables(4);
    kiln::LogCapture log;
    // Area 1 wants levels 4, 5 and 6, but the table ends at 4. One row is left, and each of the
    // two missing rows gets its own log line.
    EXPECT_EQ(HouseRowsOfMap(1).size(), 1u);
    EXPECT_EQ(log.Count("HouseData row"), 2u);
    // Area 7 would start at level 22, past the end of the table, so the result is empty and not an
    // error.
    EXPECT_TRUE(HouseRowsOfMap(7).empty());
}

TEST_F(FreeModeTest, ReenteringAnAreaResumesItAndAnotherAreaStartsAfresh) {
    ASSERT_TRUE(EnterFreeMap(0));
    EXPECT_EQ(free().CurrentIndex(), 0);
    ASSERT_EQ(free().AIMapModels.size(), 3u);
    // Of a house's four people, two are out and two wait inside.
    EXPECT_EQ(free().AIMapModels[0]->GroupAINum(), 2);
    EXPECT_EQ(free().AIMapModels[0]->HouseAINum(), 2);
    // Takes one person off the group that is out. The collected count is set by hand in the next
    // line, to have two changes that a fresh start would undo.
    free().AIMapModels[0]->DestroyAI();
    free().SetEatAICount(1);

    // The index is the current one, so nothing is rebuilt and both changes are still there.
    ASSERT_TRUE(EnterFreeMap(0));
    EXPECT_EQ(free().EatAICount(), 1);
    EXPECT_EQ(free().AIMapModels[0]->GroupAINum(), 1);

    ASSERT_TRUE(EnterFreeMap(1));
    EXPECT_EQ(free().CurrentIndex(), 1);
    EXPECT_EQ(free().EatAICount(), 0);
    EXPECT_EQ(free().AIMapModels[0]->GroupAINum(), 2);
    // Level 4 is the first house of area 1, so the models were rebuilt from the new rows and not
    // merely reset.
    EXPECT_EQ(free().AIMapModels[0]->Data.lv(), 4);
}

TEST_F(FreeModeTest, AnAreaShowsItsHousesAndThePeopleAlreadyOut) {
    FreeScene* scene = Load("Play1");
    ASSERT_NE(scene, nullptr);
    // Scene names count from 1 and map indexes from 0, so Play1 is area 0.
    EXPECT_EQ(scene->MapIndex, 0);
    ASSERT_EQ(scene->Houses.size(), 3u);
    // Three houses with two people each.
    EXPECT_EQ(scene->LiveAIs().size(), 6u) << "two of each house are out";
    for (FreeAI* ai : scene->LiveAIs())
        EXPECT_TRUE(ai->House);
    EXPECT_FALSE(scene->Sign->gameObject()->activeSelf()) << "nothing collected yet";
    FreePanel* panel = root->Get<FreePanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Title->text(), "area 1");
    EXPECT_EQ(panel->Count->text(), "0 / 10");
}

TEST_F(FreeModeTest, TouchingAPersonCollectsItAndTheHouseSendsAnother) {
    FreeScene* scene = Load("Play1");
    ASSERT_NE(scene, nullptr);
    FreeAI* ai = scene->LiveAIs().front();
    // The house and the meat amount are taken before the touch, because the person leaves the
    // scene once collected.
    FreeHouse* house = ai->House.get();
    const int meat = ai->Data.meatnum();
    Touch(scene, ai);

    EXPECT_EQ(free().EatAICount(), 1);
    ASSERT_EQ(free().AIDataList.size(), 1u);
    EXPECT_EQ(free().AIDataList[0]->meatnum(), meat);
    EXPECT_EQ(house->Model()->GroupAINum(), 1);
    EXPECT_EQ(scene->LiveAIs().size(), 5u);
    EXPECT_EQ(root->Get<FreePanel>()->Count->text(), "1 / 10");
    // Read back from the store without any save call in the test, so the collecting itself must
    // have written it.
    EXPECT_EQ(
        DataContral::Store().Load("PlayerInfo").value()["WorldInfos"][0]["FreeInfo"]["EatAICount"],
        1)
        << "saved at once";

    // The house's next person comes out after its creation time.
    Frames(static_cast<int>(2.1 / kFrame));
    // About 126 frames went by, just past the 2 s a person takes. The house moved one from inside
    // to outside, so of its four people two are out, one is inside and one is collected.
    EXPECT_EQ(house->Model()->GroupAINum(), 2);
    EXPECT_EQ(house->Model()->HouseAINum(), 1);
    EXPECT_EQ(scene->LiveAIs().size(), 6u);
}

TEST_F(FreeModeTest, MeetingTheTargetOpensTheWayToTheNextArea) {
    FreeScene* scene = Load("Play1");
    ASSERT_NE(scene, nullptr);
    // One short of the target of 10, so a single touch completes the area.
    free().SetEatAICount(9);
    Touch(scene, scene->LiveAIs().front());
    EXPECT_TRUE(free().HasFinishLevel());
    EXPECT_TRUE(scene->Sign->gameObject()->activeSelf());

    auto* sign = scene->Sign->gameObject()->GetComponent<UI_3D>();
    ASSERT_NE(sign, nullptr);
    sign->ADButton->onClick.Invoke();
    Frames(2);
    EXPECT_EQ(world->scenes().activeSceneName(), "Play2");
    // Fetched again because the switch replaced the scene; the old scene pointer must not be used
    // from here on.
    ASSERT_NE(FreeScene::Inst(), nullptr);
    EXPECT_EQ(FreeScene::Inst()->MapIndex, 1);
    EXPECT_EQ(free().CurrentIndex(), 1);
    EXPECT_EQ(free().EatAICount(), 0) << "a new area starts afresh";
}

TEST_F(FreeModeTest, TheLastAreaLeadsBackToTheFirst) {
    free().SetCurrentIndex(6);
    FreeScene* scene = Load("Play7");
    ASSERT_NE(scene, nullptr);
    // The target is not met here, so the sign is switched on by hand to reach its button.
    scene->Sign->gameObject()->SetActive(true);
    scene->Sign->gameObject()->GetComponent<UI_3D>()->ADButton->onClick.Invoke();
    Frames(2);
    EXPECT_EQ(world->scenes().activeSceneName(), "Play1");
}

TEST_F(FreeModeTest, BackReturnsToTheRunnerWithTheProgressSaved) {
    int loads = 0;
    // Replaces the runner's loading scene with a counter, so the test sees the way back without
    // building the runner.
    world->scenes().Register("LoadScene", [&](kiln::World&) { ++loads; });
    FreeScene* scene = Load("Play1");
    ASSERT_NE(scene, nullptr);
    Touch(scene, scene->LiveAIs().front());
    root->Get<FreePanel>()->BackBtn->onClick.Invoke();
    Frames(2);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(root->Get<FreePanel>(), nullptr);
    // Both the count and the collected person's data must be in the save, since the area is
    // resumed from them.
    const auto saved = DataContral::Store().Load("PlayerInfo").value();
    EXPECT_EQ(saved["WorldInfos"][0]["FreeInfo"]["EatAICount"], 1);
    EXPECT_EQ(saved["WorldInfos"][0]["FreeInfo"]["AIDataList"].size(), 1u);
}

TEST_F(FreeModeTest, AShortHouseTableLeavesAnAreaWithFewerHousesButUsable) {
    UseTables(4);
    kiln::LogCapture log;
    FreeScene* scene = Load("Play2");
    ASSERT_NE(scene, nullptr);
    // Play2 is area 1 and needs rows 4 to 6; row 5 is the first one missing from a table of four.
    EXPECT_TRUE(log.Contains("HouseData row 5"));
    EXPECT_EQ(scene->Houses.size(), 1u);
    EXPECT_EQ(scene->LiveAIs().size(), 2u);
    ASSERT_NE(root->Get<FreePanel>(), nullptr) << "the way back is there";
}

TEST_F(FreeModeTest, AnAreaWithoutPlayerDataStillHasItsWayBack) {
    // The model goes before the record, as it was built over a pointer to it.
    DataContral::Player.reset();
    DataContral::playerData.reset();
    kiln::LogCapture log;
    FreeScene* scene = Load("Play3");
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(log.Contains("without player data"));
    EXPECT_TRUE(scene->Houses.empty());
    // The panel holds the button back, so it has to open even when there is nothing to play.
    EXPECT_NE(root->Get<FreePanel>(), nullptr);
}

TEST_F(FreeModeTest, ADamagedSaveSendsOutNoMoreThanAGroup) {
    // Entering first fills the saved record for area 0. Load then finds the same area and resumes
    // it, so the values planted below are used and not replaced by a fresh start.
    ASSERT_TRUE(EnterFreeMap(0));
    FreeInfo& saved = DataContral::CurrentWorldData()->FreeInfo;
    saved.AIMapInfos[0].GroupAINum = 2000000000;
    saved.AIMapInfos[0].HouseAINum = 2000000000;
    // The largest int, so that collecting one more person would overflow a plain addition.
    saved.EatAICount = std::numeric_limits<int>::max();
    FreeScene* scene = Load("Play1");
    ASSERT_NE(scene, nullptr);
    // Two billion are claimed to be out, but each house is held to its group of two.
    EXPECT_EQ(scene->LiveAIs().size(), 6u) << "two from each house";
    Touch(scene, scene->LiveAIs().front());
    EXPECT_EQ(free().EatAICount(), std::numeric_limits<int>::max()) << "the count stops at its top";
}

TEST_F(FreeModeTest, AnAreaIndexWithoutASceneChangesNothing) {
    kiln::LogCapture log;
    // 7 is one past the last area, while -2 and 100 lie well outside on either side.
    for (int index : {7, -2, 100}) {
        EnterPlayScene(index);
        Frames(1);
        EXPECT_TRUE(log.Contains("no scene \"" + FreeSceneName(index) + "\"")) << index;
    }
    EXPECT_EQ(root->OpenPanels().size(), 0u) << "no loading panel is left up";
}

TEST_F(FreeModeTest, PlayIsTheAreaThePlayerIsIn) {
    free().SetCurrentIndex(3);
    ASSERT_NE(Load("Play"), nullptr);
    EXPECT_EQ(FreeScene::Inst()->MapIndex, 3);
    // An index of -1 is taken as area 0.
    free().SetCurrentIndex(-1);
    ASSERT_NE(Load("Play"), nullptr);
    EXPECT_EQ(FreeScene::Inst()->MapIndex, 0);
}

TEST_F(FreeModeTest, DraggingWalksTheWalkerRoundTheHousesInsideTheArea) {
    FreeScene* scene = Load("Play1");
    ASSERT_NE(scene, nullptr);
    for (FreeAI* ai : scene->LiveAIs())
        ai->gameObject()->SetActive(false);  // nobody in the way
    kiln::Transform* walker = scene->Player->transform();
    const kiln::Vector3 house = scene->Houses[0]->transform()->position();
    auto& input = world->GetService<kiln::InputSystem>();
    // Towards the first house, then on past the area's edge.
    const kiln::Vector2 start(270, 300);
    // The houses are placed around the origin, so the normalised position of a house is also the
    // direction to it.
    const kiln::Vector3 towards = glm::normalize(house);
    input.PointerDown(start);
    Frames(1);
    // Ground x and z become screen x and y, so dragging 100 units this way steers the walker
    // towards the house.
    input.PointerMove(start + kiln::Vector2(towards.x, towards.z) * 100.0f);
    float nearest = 1e9f;
    // Four seconds of walking. The area limits are checked on every frame, since a look at the end
    // position alone could miss a short step outside.
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        const kiln::Vector3 p = walker->position();
        // Height is set to zero so that the distance is measured along the ground.
        nearest = std::min(nearest, glm::distance(kiln::Vector3(p.x, 0, p.z), house));
        EXPECT_LE(std::abs(p.x), scene->Player->AreaHalfSize + 1e-3f);
        EXPECT_LE(std::abs(p.z), scene->Player->AreaHalfSize + 1e-3f);
    }
    input.PointerUp(start);
    EXPECT_LT(nearest, FreeScene::kHouseRadius + 1.0f) << "it walked up to the house";
    // Allows the walker to sink 0.2 into the house's circle before it counts as inside.
    EXPECT_GE(nearest, FreeScene::kHouseRadius - 0.2f) << "and not into it";

    // Let go: the walker stops soon after.
    Frames(30);
    // Half a second is left for it to slow down; after that the position must stay exactly the
    // same.
    const kiln::Vector3 stopped = walker->position();
    Frames(30);
    EXPECT_EQ(walker->position(), stopped);
}

TEST_F(FreeModeTest, TheGroundArrowPointsOnlyAtPeopleOffScreen) {
    FreeScene* scene = Load("Play1");
    ASSERT_NE(scene, nullptr);
    kiln::GameObject* pointer = scene->Player->Arrow->Pointer->gameObject();
    std::vector<FreeAI*> people = scene->LiveAIs();
    // Leaves one person active, so the arrow has only one to point at.
    for (size_t i = 1; i < people.size(); ++i)
        people[i]->gameObject()->SetActive(false);
    // Disabled so that the person stays where the test puts it.
    people[0]->SetEnabled(false);
    people[0]->transform()->SetPosition({2, 0, 3});  // in view
    Frames(3);
    EXPECT_FALSE(pointer->activeSelf());
    people[0]->transform()->SetPosition({-10, 0, -10});  // behind the camera
    Frames(3);
    EXPECT_TRUE(pointer->activeSelf());
    const kiln::Vector3 forward = scene->Player->Arrow->transform()->forward();
    // The person stands at negative x and z, so an arrow that points at it must face that way on
    // both axes.
    EXPECT_LT(forward.x, 0);
    EXPECT_LT(forward.z, 0);
}

TEST_F(FreeModeTest, TheHomeButtonsDotShowsWhileEveryHouseHasItsGroupOut) {
    // Opens the main panel and looks for the dot after one frame. It uses EXPECT and null checks
    // because ASSERT cannot be used in a lambda that returns a value.
    auto dot = [&] {
        MainPanel* main = root->Add<MainPanel>();
        EXPECT_NE(main, nullptr);
        Frames(1);
        kiln::Transform* t = main ? main->transform()->Find("Buttom/Home/RedPoint") : nullptr;
        EXPECT_NE(t, nullptr);
        return t && t->gameObject()->activeSelf();
    };
    ASSERT_TRUE(EnterFreeMap(0));
    EXPECT_TRUE(dot()) << "every group is out at first";
    // Closed so that the next dot() call starts with a new panel.
    root->Close<MainPanel>();
    Frames(1);

    free().AIMapModels[1]->DestroyAI();
    // This panel is left open on purpose, as the check below wants the same panel to change.
    EXPECT_FALSE(dot()) << "one house has room";
    // The house sends its next person out, and the dot hears of it.
    Frames(static_cast<int>(2.1 / kFrame));
    // No area scene is loaded here, so the group is filled up again by the model and not by a
    // house on the map.
    EXPECT_EQ(free().AIMapModels[1]->GroupAINum(), 2);
    EXPECT_TRUE(root->Get<MainPanel>()
                    ->transform()
                    ->Find("Buttom/Home/RedPoint")
                    ->gameObject()
                    ->activeSelf());
}

TEST_F(FreeModeTest, TheWalkerGrowsWithWhatItCollectedAndWearsTheWorldsHat) {
    DataContral::CurrentWorld()->UnlockHat(4);
    DataContral::CurrentWorld()->SelectHat(4);
    FreeScene* scene = Load("Play1");
    ASSERT_NE(scene, nullptr);
    kiln::Transform* hats = scene->Player->transform()->Find("Model/Hats");
    ASSERT_NE(hats, nullptr);
    // Exactly one hat may show, so all children are checked and not just number 4.
    for (int i = 0; i < hats->childCount(); ++i)
        EXPECT_EQ(hats->GetChild(i)->gameObject()->activeSelf(), i == 4) << i;
    // A locked hat is not worn, even when it is the selected one.
    DataContral::CurrentWorld()->SelectHat(6);
    // The first hat is worn in place of the locked one, and the change shows without stepping a
    // frame.
    EXPECT_TRUE(hats->GetChild(0)->gameObject()->activeSelf());
    EXPECT_FALSE(hats->GetChild(6)->gameObject()->activeSelf());

    const float before = scene->Player->Model->transform()->localScale().x;
    // The touch below raises the count from 4 to 5, and the model's scale has to follow within the
    // frames that Touch steps.
    free().SetEatAICount(4);
    Touch(scene, scene->LiveAIs().front());
    EXPECT_GT(scene->Player->Model->transform()->localScale().x, before);
}

}  // namespace meltrun::test
