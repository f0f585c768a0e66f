// The world model: balances, skin and hat unlock rules, hats and machines.
#include <gtest/gtest.h>

#include <set>

#include "ModelsTestSupport.h"
#include "game/data/WorldModel.h"
#include "kiln/core/Log.h"
#include "kiln/core/Random.h"

using namespace meltrun;
using meltrun::test::EventCounter;
using meltrun::test::LoadedGame;

// Drives a WorldModel and checks the WorldInfo record behind it. The model keeps balances, unlock
// flags and indexes in that record, so a test can prepare game.info() directly and the model
// follows at once. In SkinStates and HatStates true means unlocked, and the unlock rules search
// those lists. Hat changes are also observed through an event counter and refused indexes through
// a captured log. The last test connects a model to a record of its own with Init.
TEST(WorldModel, BalancesReadAndWriteTheRecord) {
    LoadedGame game;
    WorldModel& world = game.world();
    EXPECT_EQ(world.Money(), 100.0f);
    world.SetMoney(world.Money() + 25.5f);
    world.SetCurrency(3);
    world.SetDiamondNum(7);
    // Written straight to the record, so HatIndex must read it live and not from a copy taken at
    // load.
    game.info().CurrentHatIndex = 4;
    EXPECT_EQ(game.info().Money, 125.5f);
    EXPECT_EQ(game.info().Currency, 3.0f);
    EXPECT_EQ(game.info().DiamondNum, 7);
    EXPECT_EQ(world.HatIndex(), 4);
    EXPECT_EQ(world.ID(), 1);
    EXPECT_EQ(world.GetProgress(), 0.0f);
}

TEST(WorldModel, TheDefaultRecordHasSkinOneNextAndEverythingElseLocked) {
    LoadedGame game;
    WorldModel& world = game.world();
    EXPECT_EQ(world.GetLockFirstSkinIndex(), 1);
    EXPECT_FALSE(world.IsAllSkinUnlock());
    EXPECT_FALSE(world.IsAllHatUnlock());
    // The seed makes the draws repeatable. With even odds among eight candidates, 300 draws leave
    // practically no chance that one is missed by luck.
    kiln::Random::Seed(7);
    std::set<int> hats, skins;
    for (int i = 0; i < 300; ++i) {
        hats.insert(world.GetRandomLockHatIndex());
        skins.insert(world.GetRandomLockSkinIndex());
    }
    // 0 is missing because the default record starts with the first skin and the first hat
    // unlocked.
    const std::set<int> locked = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(hats, locked) << "every locked hat can come up, and only those";
    EXPECT_EQ(skins, locked) << "every locked skin can come up, and only those";

    // With gaps in what is locked, the draw still lands on exactly the locked ones.
    game.info().SkinStates = {true, true, true, false, true, true, true, true, false};
    // The set still holds the draws from the default record, which would break the exact
    // comparison below.
    skins.clear();
    for (int i = 0; i < 100; ++i)
        skins.insert(world.GetRandomLockSkinIndex());
    EXPECT_EQ(skins, (std::set<int>{3, 8}));
}

// With no locked hat left, the draw falls back to the whole list, 0 included. A caller that needs
// a locked hat has to ask IsAllHatUnlock first.
TEST(WorldModel, WithEveryHatUnlockedAnyHatCanComeUp) {
    LoadedGame game;
    game.info().HatStates.assign(9, true);
    EXPECT_TRUE(game.world().IsAllHatUnlock());
    kiln::Random::Seed(11);
    std::set<int> seen;
    for (int i = 0; i < 300; ++i)
        seen.insert(game.world().GetRandomLockHatIndex());
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

// An empty list has no locked entry, so both all-unlocked checks hold, yet there is no index to
// give either. Both draws return -1, which must not be used as an index.
TEST(WorldModel, EmptyListsCountAsAllUnlocked) {
    LoadedGame game;
    game.info().SkinStates.clear();
    game.info().HatStates.clear();
    EXPECT_TRUE(game.world().IsAllSkinUnlock());
    EXPECT_TRUE(game.world().IsAllHatUnlock());
    EXPECT_EQ(game.world().GetRandomLockHatIndex(), -1);
    // Created after the hat draw, so the message found below comes from the skin draw.
    kiln::LogCapture log;
    EXPECT_EQ(game.world().GetRandomLockSkinIndex(), -1);
    EXPECT_TRUE(log.Contains("every skin is unlocked"));
}

TEST(WorldModel, UnlockingTheNextSkinClearsProgressAndMovesTheIndex) {
    LoadedGame game;
    game.info().UnlockProgress = 0.6f;
    // Skin 1 is the one UnlockSkinIndex points at, so unlocking it uses up the progress and moves
    // the index on to the next locked skin, 2.
    game.world().UnlockSkin(1);
    EXPECT_EQ(game.info().UnlockProgress, 0.0f);
    EXPECT_TRUE(game.info().SkinStates[1]);
    EXPECT_EQ(game.info().UnlockSkinIndex, 2);
}

TEST(WorldModel, UnlockingAnotherSkinKeepsProgressAndIndex) {
    LoadedGame game;
    game.info().UnlockProgress = 0.6f;
    // The index points at 1, so skin 5 gets its flag while the progress of 0.6 stays with skin 1.
    game.world().UnlockSkin(5);
    EXPECT_EQ(game.info().UnlockProgress, 0.6f);
    EXPECT_TRUE(game.info().SkinStates[5]);
    EXPECT_EQ(game.info().UnlockSkinIndex, 1);
}

TEST(WorldModel, RefreshUnlockSkinIndexStepsOntoALockedSkin) {
    struct Case {
        const char* what;
        std::vector<bool> skins;
        int index;
        // Handed to RefreshUnlockSkinIndex: true clears the progress, false keeps the 0.5 set in
        // the loop, even when the index moves.
        bool clean;
        int expectedIndex;
        float expectedProgress;
    };
    const std::vector<bool> firstEight = {true, true, true, true, true, true, true, true, false};
    const std::vector<bool> allButTwo = {true, true, false, true, true, true, true, true, true};
    // The search walks on from the saved index and wraps: from 6 it passes 7, 8, 0 and 1, all
    // unlocked, and stops at 2. With nothing locked it must still end, leaving the index alone. A
    // saved 40 lies beyond the nine entries and must not be used to read the list.
    const Case cases[] = {
        {"0 to 7 unlocked, at 7", firstEight, 7, false, 8, 0.5f},
        {"wraps past the end", allButTwo, 6, false, 2, 0.5f},
        {"already on a locked skin", firstEight, 8, true, 8, 0.0f},
        {"all unlocked: stays", std::vector<bool>(9, true), 4, false, 4, 0.5f},
        {"saved index past the list", allButTwo, 40, false, 2, 0.5f},
    };
    for (const Case& c : cases) {
        LoadedGame game;
        game.info().SkinStates = c.skins;
        game.info().UnlockSkinIndex = c.index;
        game.info().UnlockProgress = 0.5f;
        game.world().RefreshUnlockSkinIndex(c.clean);
        EXPECT_EQ(game.info().UnlockSkinIndex, c.expectedIndex) << c.what;
        EXPECT_EQ(game.info().UnlockProgress, c.expectedProgress) << c.what;
    }
}

TEST(WorldModel, UnlockingTheLastSkinLeavesTheIndexWhereItWas) {
    LoadedGame game;
    game.info().SkinStates.assign(9, true);
    game.info().SkinStates[3] = false;
    game.info().UnlockSkinIndex = 3;
    // Once this flag is set no locked skin remains, so the index stays at 3 and now names an
    // unlocked skin. IsAllSkinUnlock tells the two situations apart.
    game.world().UnlockSkin(3);
    EXPECT_TRUE(game.world().IsAllSkinUnlock());
    EXPECT_EQ(game.info().UnlockSkinIndex, 3);
}

TEST(WorldModel, HatsAreWornWithAnEventAndUnlockedWithout) {
    LoadedGame game;
    // Has to exist before the calls it watches, since it counts events as they are raised.
    EventCounter hatChange(Events::OnHatChange);
    game.world().UnlockHat(3);
    EXPECT_TRUE(game.info().HatStates[3]);
    EXPECT_EQ(hatChange.count, 0);
    game.world().SelectHat(3);
    EXPECT_EQ(game.world().HatIndex(), 3);
    EXPECT_EQ(hatChange.count, 1);
    EXPECT_TRUE(hatChange.last.empty());
}

TEST(WorldModel, IndexesOutsideTheListsAreReportedAndChangeNothing) {
    LoadedGame game;
    EventCounter hatChange(Events::OnHatChange);
    // Comparing the whole record as JSON catches a stray write to any saved field, not just to the
    // lists being indexed.
    const nlohmann::json before = game.info().ToJson();
    kiln::LogCapture log;
    // There are nine skins and nine hats, so 9 is the first index past the end and -1 the nearest
    // one before the start. Machines run from 0 to 2, which makes 3 their first bad index.
    game.world().UnlockSkin(9);
    game.world().UnlockSkin(-1);
    game.world().UnlockHat(9);
    game.world().SelectHat(12);
    EXPECT_EQ(game.world().MachineNeedNum(3), 0);
    EXPECT_EQ(game.info().ToJson(), before);
    EXPECT_EQ(hatChange.count, 0);
    EXPECT_TRUE(log.Contains("UnlockSkin: no skin 9"));
    EXPECT_TRUE(log.Contains("UnlockHat: no hat 9"));
    EXPECT_TRUE(log.Contains("SelectHat: no hat 12"));
    EXPECT_TRUE(log.Contains("MachineNeedNum: no machine 3"));
}

TEST(WorldModel, MachinesNeedNothingToUnlock) {
    LoadedGame game;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(game.world().MachineNeedNum(i), 0);
}

TEST(WorldModel, InitBuildsAStandAloneWorld) {
    WorldInfo info;
    info.InitDefault();
    info.Income.Lv = 6;
    WorldModel world;
    // The model holds on to this pointer: SetCurrentIndex below writes through it. The record must
    // outlive the model, which the order of declaration ensures.
    world.Init(3, &info);
    EXPECT_EQ(world.ID(), 3);
    EXPECT_EQ(world.Income.LV(), 6);
    EXPECT_EQ(world.Income.MaxLv(), 20);
    EXPECT_EQ(world.MachineUnlockNeedNum, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(world.FreeModel.CurrentIndex(), -1);
    world.FreeModel.SetCurrentIndex(2);
    EXPECT_EQ(info.FreeInfo.Index, 2);
}
