// The free mode: houses sending out characters, the characters held and the map target.
#include <gtest/gtest.h>

#include "ModelsTestSupport.h"
#include "game/data/FreeItemModel.h"
#include "game/data/FreeModel.h"
#include "kiln/core/Log.h"

using namespace meltrun;
using meltrun::test::EventCounter;
using meltrun::test::LoadedGame;

namespace {

// Checks the free mode with house rows built in the tests and no frame driver, so a house's time
// moves only when a test calls Tick. InitAIMaps turns the rows into houses whose counts live in
// the saved FreeInfo; DestroyAI takes a character from the group, and Tick moves one from the
// house into the group once the creation time has passed. The reset flag decides whether saved
// counts are cleared or kept. Later tests cover the characters held, which are saved as levels and
// rebuilt from the AIData table, then the eaten count against the map's target, and last
// FreeItemModel, which is bought with currency.
config::HouseData House(int peopleNum, int groupNum, float npcCreatTime = 2.0f) {
    config::HouseData row;
    row.set_lv(1);
    row.set_peoplenum(peopleNum);
    row.set_groupnum(groupNum);
    row.set_npccreattime(npcCreatTime);
    return row;
}

config::AIData Character(int lv, int meat) {
    config::AIData row;
    row.set_lv(lv);
    row.set_meatnum(meat);
    return row;
}

FreeModel& Free(LoadedGame& game) {
    return game.world().FreeModel;
}

// Gives -99, which is no house index, unless the event carries exactly one argument. An argument
// that is not an int makes any_cast throw, which fails the test.
int IntArg(const EvtParams& p) {
    return p.size() == 1 ? std::any_cast<int>(p[0]) : -99;
}

}  // namespace

TEST(FreeModel, AResetHouseStartsWithItsGroupOutAndSendsNobody) {
    LoadedGame game;
    EventCounter created(Events::OnAICreat);
    FreeInfo& info = game.info().FreeInfo;
    info.EatAICount = 4;
    info.AIDataList = {1, 2};
    // Of 5 people 2 start in the group, which leaves 5 - 2 = 3 in the house. The reset also clears
    // the eaten count and the saved levels set just above.
    Free(game).InitAIMaps({House(5, 2)}, /*isResetInfo=*/true);

    ASSERT_EQ(Free(game).AIMapModels.size(), 1u);
    AIMapModel& house = *Free(game).AIMapModels[0];
    EXPECT_EQ(house.HouseAINum(), 3);
    EXPECT_EQ(house.GroupAINum(), 2);
    EXPECT_EQ(info.EatAICount, 0);
    EXPECT_TRUE(info.AIDataList.empty());
    ASSERT_EQ(info.AIMapInfos.size(), 1u);
    EXPECT_TRUE(Free(game).IsFull());

    // Ten seconds in all, five times the default creation time of 2. Nobody is sent because the
    // group is already at its size.
    for (int i = 0; i < 100; ++i)
        house.Tick(0.1f);
    EXPECT_EQ(created.count, 0);
    EXPECT_FALSE(house.IsCreatIng);
    EXPECT_EQ(house.GroupAINum(), 2);
}

TEST(FreeModel, ALostCharacterIsReplacedAfterTheCreationTime) {
    LoadedGame game;
    EventCounter created(Events::OnAICreat);
    // The house under test is the second one, so that its event must carry index 1 and a constant
    // 0 would be noticed.
    Free(game).InitAIMaps({House(9, 3), House(5, 2, 1.0f)}, true);
    AIMapModel& house = *Free(game).AIMapModels[1];
    // The loss comes out of the group only: 2 becomes 1, while the 3 in the house stay until a
    // replacement is sent.
    house.DestroyAI();
    EXPECT_EQ(house.GroupAINum(), 1);
    EXPECT_FALSE(Free(game).IsFull());

    house.Tick(0.5f);
    EXPECT_TRUE(house.IsCreatIng);
    house.Tick(0.5f);  // exactly the creation time: not yet past it
    EXPECT_EQ(created.count, 0);
    // The total is now 1.1 s, past the creation time of 1. One character moves out: the house goes
    // from 3 to 2 and the group from 1 back to 2.
    house.Tick(0.1f);
    EXPECT_EQ(created.count, 1);
    EXPECT_EQ(IntArg(created.last), 1) << "the house's index";
    EXPECT_EQ(house.HouseAINum(), 2);
    EXPECT_EQ(house.GroupAINum(), 2);
    // The timer starts from zero for the next replacement, with nothing carried over from the
    // extra 0.1 s.
    EXPECT_EQ(house.TimeValue, 0.0f);
    EXPECT_FALSE(house.IsCreatIng);
    EXPECT_TRUE(Free(game).IsFull());
    // The counts are the saved ones.
    EXPECT_EQ(game.info().FreeInfo.AIMapInfos[1].HouseAINum, 2);
}

TEST(FreeModel, AHouseIsOverOnceItsLastCharacterIsGone) {
    LoadedGame game;
    EventCounter over(Events::OnHouseOver);
    // Both people start in the group and none in the house, so no loss can be replaced. The house
    // is over at the second loss, when both counts are 0.
    Free(game).InitAIMaps({House(2, 2)}, true);
    AIMapModel& house = *Free(game).AIMapModels[0];
    house.DestroyAI();
    EXPECT_EQ(over.count, 0);
    house.DestroyAI();
    EXPECT_EQ(over.count, 1);
    EXPECT_EQ(IntArg(over.last), 0);
    // A further report of a loss has nothing left to take.
    kiln::LogCapture log;
    // The count stays at 0 instead of going negative, and the event is not raised a second time.
    house.DestroyAI();
    EXPECT_EQ(over.count, 1);
    EXPECT_EQ(house.GroupAINum(), 0);
    EXPECT_TRUE(log.Contains("no character out"));
}

TEST(FreeModel, SavedHousesKeepTheirCounts) {
    LoadedGame game;
    FreeInfo& info = game.info().FreeInfo;
    info.AIMapInfos.resize(1);
    info.AIMapInfos[0].HouseAINum = 1;
    info.AIMapInfos[0].GroupAINum = 0;
    info.EatAICount = 6;
    // The second house is new to the save: it starts full.
    Free(game).InitAIMaps({House(5, 2), House(4, 1)}, false);
    EXPECT_EQ(Free(game).AIMapModels[0]->HouseAINum(), 1);
    EXPECT_EQ(Free(game).AIMapModels[0]->GroupAINum(), 0);
    // Full means 4 people less the 1 in the group, so 3 in the house.
    EXPECT_EQ(Free(game).AIMapModels[1]->HouseAINum(), 3);
    EXPECT_EQ(Free(game).AIMapModels[1]->GroupAINum(), 1);
    EXPECT_EQ(Free(game).AIMapModels[1]->Index, 1);
    EXPECT_EQ(info.AIMapInfos.size(), 2u);
    EXPECT_EQ(info.EatAICount, 6);
}

TEST(FreeModel, ASaveWithMoreHousesThanTheMapIsReportedAndKept) {
    LoadedGame game;
    FreeInfo& info = game.info().FreeInfo;
    info.AIMapInfos.resize(3);
    // A count that the map's only row could not produce, so a rewritten or dropped third entry
    // would be noticed.
    info.AIMapInfos[2].HouseAINum = 8;
    kiln::LogCapture log;
    Free(game).InitAIMaps({House(5, 2)}, false);
    EXPECT_EQ(Free(game).AIMapModels.size(), 1u);
    EXPECT_EQ(info.AIMapInfos.size(), 3u);
    EXPECT_EQ(info.AIMapInfos[2].HouseAINum, 8);
    EXPECT_TRUE(log.Contains("the save holds 3 houses but the map has 1"));
}

TEST(FreeModel, WithoutHousesTheModeIsFull) {
    LoadedGame game;
    // The mode is full when no house lacks a character, which holds with no houses at all, before
    // InitAIMaps as well as after an empty list.
    EXPECT_TRUE(Free(game).IsFull());
    Free(game).InitAIMaps({}, true);
    EXPECT_TRUE(Free(game).IsFull());
}

TEST(FreeModel, CharactersHeldAreSavedByLevelAndRebuiltFromTheTable) {
    LoadedGame game;
    auto tables = test::ItemTables(21);
    *tables->add_m_aidata() = Character(1, 3);
    *tables->add_m_aidata() = Character(2, 5);
    *tables->add_m_aidata() = Character(2, 50);  // a later row with the same level is ignored
    DataContral::SetExcleData(std::move(tables));

    FreeModel& free = Free(game);
    free.AddAI(Character(2, 5));
    free.AddAI(Character(1, 3));
    free.AddAI(Character(2, 5));
    // The saved levels keep the order of adding and repeat duplicates. The meat is 5 + 3 + 5 = 13.
    EXPECT_EQ(game.info().FreeInfo.AIDataList, (std::vector<int>{2, 1, 2}));
    EXPECT_EQ(free.AllMeatNum(), 13);
    // Drops the oldest entry from the characters and from the saved levels together, so the meat
    // falls by 5 to 8.
    free.RemoveFirstAI();
    EXPECT_EQ(game.info().FreeInfo.AIDataList, (std::vector<int>{1, 2}));
    EXPECT_EQ(free.AllMeatNum(), 8);

    // A level that matches no row leaves an empty entry that counts no meat.
    game.info().FreeInfo.AIDataList.push_back(9);
    kiln::LogCapture log;
    // Without a reset the saved levels 1, 2 and 9 are looked up again. The unmatched 9 keeps its
    // place as an empty entry, so positions still agree with the saved list.
    free.InitAIMaps({}, false);
    ASSERT_EQ(free.AIDataList.size(), 3u);
    EXPECT_FALSE(free.AIDataList[2].has_value());
    // A 50 here would mean that the second row with level 2 had been chosen.
    EXPECT_EQ(free.AIDataList[1]->meatnum(), 5);
    EXPECT_EQ(free.AllMeatNum(), 8);
    EXPECT_TRUE(log.Contains("no AIData row has Lv 9"));
}

TEST(FreeModel, RemovingFromNoCharactersIsReported) {
    LoadedGame game;
    kiln::LogCapture log;
    Free(game).RemoveFirstAI();
    EXPECT_TRUE(log.Contains("holds no character"));
    EXPECT_EQ(Free(game).AllMeatNum(), 0);
}

TEST(FreeModel, TheMapIsFinishedOnceEnoughCharactersAreEaten) {
    LoadedGame game;
    // The targets are indexed by map: map 0 needs 10 characters, map 1 needs 15.
    DataContral::Config.LevelTargetNum = {10, 15};
    FreeModel& free = Free(game);
    // -1 stands for no map chosen, so no target applies and even 1000 eaten finish nothing.
    EXPECT_EQ(free.CurrentIndex(), -1);
    free.SetEatAICount(1000);
    EXPECT_FALSE(free.HasFinishLevel()) << "no map";

    free.SetCurrentIndex(1);
    struct Case {
        int eaten;
        bool finished;
    };
    // Reaching the target is enough: 15 of 15 is finished, 14 is not.
    for (const Case& c : {Case{14, false}, Case{15, true}, Case{16, true}}) {
        free.SetEatAICount(c.eaten);
        EXPECT_EQ(free.HasFinishLevel(), c.finished) << c.eaten;
    }
    EXPECT_EQ(game.info().FreeInfo.EatAICount, 16);

    // Two targets cover maps 0 and 1 only. The 16 still eaten would pass either of them, but a map
    // without a target is never finished.
    free.SetCurrentIndex(2);
    kiln::LogCapture log;
    EXPECT_FALSE(free.HasFinishLevel());
    EXPECT_TRUE(log.Contains("map 2 has no target"));
}

TEST(FreeItemModel, CostsOneUnitOfCurrencyAndReadsNoTable) {
    LoadedGame game;
    BaseItemInfo info;
    FreeItemModel item;
    item.Init(FreeItemModel::kAttackId, &info, {20});
    EXPECT_EQ(item.Value(), 1.0f);
    EXPECT_EQ(item.Consume(), 1.0f);
    EXPECT_EQ(item.FinalValue(), 1.0f);
    EXPECT_EQ(item.ValueStr(), "ATK <color=#3CE51E>1</color> ");
    EXPECT_EQ(item.ItemKind(), "attack");

    // The price is 1, so half a unit is too little and exactly one is enough.
    game.world().SetCurrency(0.5f);
    EXPECT_FALSE(item.CanUp());
    game.world().SetCurrency(1);
    EXPECT_TRUE(item.CanUp());
    game.world().SetMoney(0);
    EXPECT_TRUE(item.CanUp()) << "money plays no part";

    // The level goes up but the currency stays at 1: AddLV does not charge, so paying is left to
    // the caller.
    item.AddLV();
    EXPECT_EQ(info.Lv, 1);
    EXPECT_EQ(game.world().Currency(), 1.0f);
}
