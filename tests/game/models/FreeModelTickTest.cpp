// The houses tick on the persistent driver's per-frame event; free-mode upgrades are
// reported to analytics.
#include <gtest/gtest.h>

#include "ModelsTestSupport.h"
#include "game/core/GameSupport.h"
#include "game/core/SDKManager.h"
#include "game/data/FreeItemModel.h"
#include "game/data/FreeModel.h"
#include "kiln/core/Log.h"
#include "kiln/core/World.h"

using namespace meltrun;
using meltrun::test::EventCounter;
using meltrun::test::LoadedGame;

namespace {

// Runs the free mode's houses on stepped frames: a kiln::World advances, its GameSupport component
// raises OnUpdata, and the houses listening there tick. The driver is created before InitAIMaps,
// because a house built without one is reported and stays idle. The tests follow those listeners
// while houses are rebuilt, dropped with the player, or left behind by a driver whose world has
// ended. The last test adds an SDKManager instead and looks for upgrade events in the log.
config::HouseData House(int peopleNum, int groupNum, float npcCreatTime) {
    config::HouseData row;
    row.set_peoplenum(peopleNum);
    row.set_groupnum(groupNum);
    row.set_npccreattime(npcCreatTime);
    return row;
}

}  // namespace

TEST(FreeModelTick, HousesSendCharactersAsGameTimePasses) {
    // Declared before the game and so destroyed after it: the houses are dropped while the driver
    // still exists.
    kiln::World world;
    LoadedGame game;
    GameSupport* driver = world.CreateGameObject("GameSupport")->AddComponent<GameSupport>();
    EventCounter created(Events::OnAICreat);
    FreeModel& free = game.world().FreeModel;
    free.InitAIMaps({House(6, 3, 0.5f)}, true);
    AIMapModel& house = *free.AIMapModels[0];
    ASSERT_TRUE(house.IsTicking());
    EXPECT_EQ(driver->OnUpdata.listenerCount(), 1u);

    // Two losses leave 1 of 3 in the group, so two replacements are due, and they are sent one at
    // a time.
    house.DestroyAI();
    house.DestroyAI();
    world.StepFrames(40, 0.02);  // 0.8 s: one character out after 0.52 s
    EXPECT_EQ(created.count, 1);
    // The timer restarted after the first character, so the second is due at about 1.04 s: after
    // the first 0.8 s, but within these 1.6 s.
    world.StepFrames(40, 0.02);
    EXPECT_EQ(created.count, 2);
    EXPECT_EQ(house.GroupAINum(), 3);
    // 6 - 3 = 3 started in the house and two were sent out, which leaves 1.
    EXPECT_EQ(house.HouseAINum(), 1);
    world.StepFrames(100, 0.02);
    EXPECT_EQ(created.count, 2) << "the group is full again";
}

TEST(FreeModelTick, RebuiltOrDroppedHousesStopTicking) {
    kiln::World world;
    LoadedGame game;
    GameSupport* driver = world.CreateGameObject("GameSupport")->AddComponent<GameSupport>();
    FreeModel& free = game.world().FreeModel;
    free.InitAIMaps({House(5, 2, 1), House(5, 2, 1)}, true);
    EXPECT_EQ(driver->OnUpdata.listenerCount(), 2u);
    free.InitAIMaps({House(5, 2, 1)}, true);
    // The listeners are counted after one more frame, by which time those of the two replaced
    // houses are gone and only the new house's is left.
    world.StepFrames(1, 0.02);
    EXPECT_EQ(driver->OnUpdata.listenerCount(), 1u) << "no tick is left on a freed house";
    DataContral::Player.reset();  // the world models and their houses go
    world.StepFrames(1, 0.02);
    EXPECT_EQ(driver->OnUpdata.listenerCount(), 0u);
}

TEST(FreeModelTick, AHouseRebuiltByItsOwnEventIsSafe) {
    kiln::World world;
    LoadedGame game;
    world.CreateGameObject("GameSupport")->AddComponent<GameSupport>();
    FreeModel& free = game.world().FreeModel;
    int rebuilt = 0;
    EvtDispatcher::AddListener(Events::OnAICreat,
                               EvtListener::Keyed(&free, 0, [&](const EvtParams&) {
                                   ++rebuilt;
                                   // This destroys the house whose tick is raising the event, so
                                   // that tick must not touch its house afterwards. The new house
                                   // starts with a full group and sends nobody, which keeps the
                                   // count of rebuilds at 1.
                                   free.InitAIMaps({House(5, 2, 1)}, true);
                               }));
    free.InitAIMaps({House(5, 2, 0.1f)}, true);
    free.AIMapModels[0]->DestroyAI();
    // 0.2 s of frames, enough to pass the 0.1 s creation time once.
    world.StepFrames(10, 0.02);
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(free.AIMapModels[0]->GroupAINum(), 2);
}

TEST(FreeModelTick, HousesOutliveTheDriverQuietly) {
    LoadedGame game;
    FreeModel& free = game.world().FreeModel;
    kiln::LogCapture log;
    {
        // The inner scope ends the world before the game, the reverse of the tests above, so the
        // houses outlive the driver they listened to.
        kiln::World world;
        world.CreateGameObject("GameSupport")->AddComponent<GameSupport>();
        free.InitAIMaps({House(5, 2, 1)}, true);
        ASSERT_TRUE(free.AIMapModels[0]->IsTicking());
    }
    // The driver went with its world; the house keeps its counts and no longer ticks.
    ASSERT_EQ(free.AIMapModels.size(), 1u);
    // The reference is good only until InitAIMaps below replaces the houses.
    const AIMapModel& house = *free.AIMapModels[0];
    EXPECT_FALSE(house.IsTicking());
    EXPECT_EQ(house.GroupAINum(), 2);
    EXPECT_EQ(house.HouseAINum(), 3);
    free.InitAIMaps({}, true);  // stops the tick on a driver that is gone
    EXPECT_TRUE(free.AIMapModels.empty());
    EXPECT_EQ(log.CountLevel(kiln::LogLevel::Warning), 0u);
    EXPECT_EQ(log.CountLevel(kiln::LogLevel::Error), 0u);
}

TEST(FreeModelTick, WithoutADriverTheHouseIsReportedIdle) {
    LoadedGame game;
    kiln::LogCapture log;
    game.world().FreeModel.InitAIMaps({House(5, 2, 1)}, true);
    EXPECT_FALSE(game.world().FreeModel.AIMapModels[0]->IsTicking());
    EXPECT_TRUE(log.Contains("no persistent driver"));
}

TEST(FreeItemModel, EachLevelBoughtIsReported) {
    kiln::World world;
    LoadedGame game;
    world.CreateGameObject("SDKManager")->AddComponent<SDKManager>();
    BaseItemInfo info;
    FreeItemModel capacity;
    // A single cap of 2, so two of the three calls below buy a level.
    capacity.Init(FreeItemModel::kCapacityId, &info, {2});
    kiln::LogCapture log;
    capacity.AddLV();
    capacity.AddLV();
    capacity.AddLV();  // at the cap: nothing bought, nothing reported
    EXPECT_EQ(info.Lv, 2);
    // The event carries the level just reached, not the one left: going from 0 to 1 reports 1.
    EXPECT_TRUE(log.Contains("KilnText:SendEvent:Free:Upgrade:capacity:1"));
    EXPECT_TRUE(log.Contains("KilnText:SendEvent:Free:Upgrade:capacity:2"));
    EXPECT_EQ(log.Count("Free:Upgrade"), 2u);
}
