// Upgrade items: values and prices by level, the cap, buying, tiers and short tables.
#include <gtest/gtest.h>

#include "ModelsTestSupport.h"
#include "game/data/BaseItemModel.h"
#include "kiln/core/Log.h"

using namespace meltrun;
using meltrun::test::LoadedGame;
using meltrun::test::RowConsume;
using meltrun::test::RowValue;

// Checks upgrade items against the tables of a LoadedGame, where row k has the value 100 + k and
// the price 10 × (k + 1), so an expected number follows from the level. Some tests take an item
// from the current world and move its level with SetLV or AddLV; others call Init on a
// free-standing item with a record and caps of their own. An item keeps its level in the record it
// was given, so a write to the record shows in the item at once. Tables, player and world are
// static state in DataContral, which LoadedGame resets on construction and again on destruction.
TEST(BaseItemModel, TheWorldsFourItemsReadTheirOwnRecordAndTable) {
    LoadedGame game;
    auto tables = test::ItemTables(21);
    // The rows are edited before the tables are moved into DataContral. Unedited, Speed at level 2
    // would give 102 and Income at level 0 would cost 10, the same as in the other tables; 7 and
    // 55 prove which table was read.
    tables->mutable_m_speeddata(2)->set_value(7);
    tables->mutable_m_incomedata(0)->set_consume(55);
    DataContral::SetExcleData(std::move(tables));
    WorldModel& world = game.world();
    game.info().Speed.Lv = 2;

    EXPECT_EQ(world.Power.ID(), 1);
    EXPECT_EQ(world.Speed.ID(), 2);
    EXPECT_EQ(world.Length.ID(), 3);
    EXPECT_EQ(world.Income.ID(), 4);
    EXPECT_EQ(world.Speed.LV(), 2);
    EXPECT_EQ(world.Speed.Value(), 7.0f);
    EXPECT_EQ(world.Income.Consume(), 55.0f);
    EXPECT_EQ(world.Power.Value(), RowValue(0));

    world.Length.SetLV(5);
    EXPECT_EQ(game.info().Length.Lv, 5);  // straight into the saved record
}

TEST(BaseItemModel, ANewItemIsAtRowZero) {
    LoadedGame game;
    const BaseItemModel& power = game.world().Power;
    EXPECT_EQ(power.LV(), 0);
    EXPECT_EQ(power.Value(), RowValue(0));
    EXPECT_EQ(power.Consume(), RowConsume(0));
    EXPECT_EQ(power.Progress(), 0.0f);
    EXPECT_EQ(power.Index(), 0);
    EXPECT_EQ(power.MaxLv(), 20);
    EXPECT_FALSE(power.IsMax());
}

// What a level more would give, read without buying it: the table's row at that level,
// the saved level left as it was; a level past the table reads its last row.
TEST(BaseItemModel, ValueAtLevelReadsAnyLevelAndLeavesTheRecordAlone) {
    // Five rows cover levels 0 to 4, so level 9 falls back to row 4 and gives 104, with a message
    // naming the level asked for.
    LoadedGame game(/*itemRows=*/5);
    BaseItemModel& power = game.world().Power;
    power.SetLV(2);
    kiln::LogCapture log;
    struct Case {
        int level;
        float value;
    };
    const Case cases[] = {
        {0, RowValue(0)}, {2, RowValue(2)}, {3, RowValue(3)}, {4, RowValue(4)}, {9, RowValue(4)}};
    for (const Case& c : cases) {
        EXPECT_EQ(power.ValueAtLevel(c.level), c.value) << "level " << c.level;
        EXPECT_EQ(power.LV(), 2);
        EXPECT_EQ(game.info().Power.Lv, 2);
    }
    EXPECT_EQ(power.Value(), RowValue(2));
    EXPECT_TRUE(log.Contains("level 9"));
}

TEST(BaseItemModel, AtTheCapNothingIsLeftToBuyButThePriceStillReads) {
    LoadedGame game;
    BaseItemModel& speed = game.world().Speed;
    speed.SetLV(20);
    EXPECT_TRUE(speed.IsMax());
    // The level already equals the cap of 20, so this call changes nothing.
    speed.AddLV();
    EXPECT_EQ(speed.LV(), 20);
    EXPECT_EQ(speed.Progress(), 1.0f);
    // The default of 21 rows includes row 20, so the price at the cap is a real one, 10 × 21 =
    // 210, and not a fallback.
    EXPECT_EQ(speed.Consume(), RowConsume(20));
    EXPECT_EQ(speed.Value(), RowValue(20));
    // The world's items have a single cap of 20; with no further tier to move to, both answers are
    // false even at the cap.
    EXPECT_FALSE(speed.CanAdvanced());
    EXPECT_FALSE(speed.NeedAdvanced());

    // CanUp looks at the price only.
    game.world().SetMoney(RowConsume(20));
    // True here does not mean that a level can be gained: AddLV above left the level at 20.
    EXPECT_TRUE(speed.CanUp());
}

TEST(BaseItemModel, CanUpComparesThePriceWithTheCurrentWorldsMoney) {
    LoadedGame game;
    BaseItemModel& income = game.world().Income;
    income.SetLV(3);
    // At level 3 the price is 40. Exactly 40 is enough, 39 is not.
    const float price = RowConsume(3);
    struct Case {
        float money;
        bool canUp;
    };
    for (const Case& c :
         {Case{price, true}, Case{price - 1, false}, Case{price + 1, true}, Case{0, false}}) {
        game.world().SetMoney(c.money);
        EXPECT_EQ(income.CanUp(), c.canUp) << "money " << c.money;
    }
}

TEST(BaseItemModel, AddLVRaisesTheLevelAndNeverTouchesMoney) {
    LoadedGame game;
    BaseItemModel& length = game.world().Length;
    game.world().SetMoney(12345);
    length.AddLV();
    length.AddLV();
    EXPECT_EQ(length.LV(), 2);
    EXPECT_EQ(game.world().Money(), 12345.0f);
    // Two levels of twenty: 2 / 20 = 0.1.
    EXPECT_FLOAT_EQ(length.Progress(), 0.1f);

    length.SetLV(19);
    // The first call goes from 19 to 20, the second meets the cap and is dropped.
    length.AddLV();
    length.AddLV();
    EXPECT_EQ(length.LV(), 20);
}

TEST(BaseItemModel, TiersRaiseTheCapWithoutChangingTheLevel) {
    LoadedGame game;
    BaseItemInfo info;
    BaseItemModel item;
    // The record's rank picks the cap: rank 0 gives 10, rank 1 gives 20. The item works on this
    // local record, not on the world's, so the test can set the level directly.
    item.Init(1, &info, {10, 20});
    info.Lv = 10;

    EXPECT_EQ(item.MaxLv(), 10);
    EXPECT_TRUE(item.IsMax());
    EXPECT_TRUE(item.CanAdvanced());
    EXPECT_TRUE(item.NeedAdvanced());
    // Index counts levels from the start of the current tier. The first tier starts at 0, so level
    // 10 is index 10.
    EXPECT_EQ(item.Index(), 10);

    item.Advanced();
    EXPECT_EQ(item.Rank(), 1);
    EXPECT_EQ(item.LV(), 10);
    EXPECT_EQ(item.MaxLv(), 20);
    // The second tier starts at the old cap, so level 10 is now 10 - 10 = 0 and progress starts
    // again from zero.
    EXPECT_EQ(item.Index(), 0);
    EXPECT_EQ(item.Progress(), 0.0f);
    EXPECT_FALSE(item.IsMax());
    EXPECT_FALSE(item.NeedAdvanced());

    info.Lv = 15;
    // Level 15 is 5 levels into a tier that is 10 wide, from 10 to 20, hence index 5 and progress
    // 5 / 10 = 0.5.
    EXPECT_EQ(item.Index(), 5);
    EXPECT_FLOAT_EQ(item.Progress(), 0.5f);
    info.Lv = 20;
    EXPECT_FALSE(item.CanAdvanced());  // the last tier
}

TEST(BaseItemModel, ARankBeyondTheTiersIsReportedAndUsesTheLastCap) {
    LoadedGame game;
    BaseItemInfo info;
    // One cap allows only rank 0. Rank 3 would index past the list, so the last cap is used and
    // the rank is logged.
    info.Rank = 3;
    BaseItemModel item;
    item.Init(1, &info, {20});
    kiln::LogCapture log;
    EXPECT_EQ(item.MaxLv(), 20);
    EXPECT_TRUE(log.Contains("rank 3"));
}

TEST(BaseItemModel, ATableTooShortForTheLevelIsAnErrorNamingTableAndLevel) {
    LoadedGame game(/*itemRows=*/5);
    BaseItemModel& power = game.world().Power;
    // Enough money for any price in the table, so a false CanUp below can only come from the
    // missing row.
    game.world().SetMoney(1e9f);
    power.SetLV(7);

    kiln::LogCapture log;
    EXPECT_EQ(power.Value(), RowValue(4));  // the last row there is
    EXPECT_EQ(power.Consume(), RowConsume(4));
    EXPECT_FALSE(power.CanUp());  // no price is known for the next level
    // Value, Consume and CanUp have each read the table at level 7 by now, yet one message is
    // logged.
    EXPECT_EQ(log.Count("PowerData"), 1u) << "reported once per level, not on every read";
    EXPECT_TRUE(log.Contains("level 7"));

    power.SetLV(4);  // a level the table has
    EXPECT_EQ(power.Value(), RowValue(4));
    EXPECT_TRUE(power.CanUp());

    // An empty table has no last row to fall back on: the value becomes 0, and the item cannot be
    // bought in spite of the money.
    DataContral::SetExcleData(std::make_unique<config::GameConfigurations>());
    EXPECT_EQ(game.world().Income.Value(), 0.0f);
    EXPECT_FALSE(game.world().Income.CanUp());
    EXPECT_TRUE(log.Contains("IncomeData has 0 row(s)"));
}

TEST(BaseItemModel, WithoutTablesOrWorldNothingCrashes) {
    // No LoadedGame here: Reset leaves neither tables nor a current world.
    DataContral::Reset();
    BaseItemInfo info;
    BaseItemModel item;
    item.Init(2, &info, {20});
    kiln::LogCapture log;
    EXPECT_EQ(item.Value(), 0.0f);
    EXPECT_FALSE(item.CanUp());  // no current world
    EXPECT_TRUE(log.Contains("before the configuration tables were loaded"));
}

TEST(BaseItemModel, AnIdWithoutTableIsWorthOne) {
    LoadedGame game;
    BaseItemInfo info;
    BaseItemModel item;
    item.Init(7, &info, {20});
    // Value and price are both 1 without a table, so one unit of money is enough to buy.
    EXPECT_EQ(item.Value(), 1.0f);
    EXPECT_EQ(item.Consume(), 1.0f);
    game.world().SetMoney(1);
    EXPECT_TRUE(item.CanUp());
}

TEST(BaseItemModel, ValueStrByItem) {
    LoadedGame game;
    BaseItemInfo info;
    info.Lv = 4;
    struct Case {
        int id;
        std::string text;
    };
    // Value at level 4 is 104; ids 5 and above read no table, so their value is 1.
    for (const Case& c :
         {Case{1, ""}, Case{2, "+94"}, Case{3, "+3%"}, Case{4, "ATK <color=#3CE51E>104</color> "},
          Case{5, "Capacity <color=#3CE51E>1</color> "}, Case{6, ""}}) {
        // A new item for each id on the same record, so the level stays at 4 and only the id
        // changes the text.
        BaseItemModel item;
        item.Init(c.id, &info, {20});
        EXPECT_EQ(item.ValueStr(), c.text) << "id " << c.id;
    }
}
