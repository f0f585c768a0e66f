// The player model, the current world and the models built at start-up.
#include <gtest/gtest.h>

#include <filesystem>

#include "ModelsTestSupport.h"
#include "game/data/PlayerModel.h"
#include "kiln/assets/Resources.h"
#include "kiln/core/Log.h"
#include "kiln/core/World.h"

using namespace meltrun;
using meltrun::test::LoadedGame;
namespace fs = std::filesystem;

// Checks how a PlayerModel wraps a saved PlayerInfo and how DataContral picks the current world
// from the saved id. The first tests build the model on a local record; the next ones change the
// record inside a LoadedGame. StartUpTest calls LoadData itself, which finishes on a later frame,
// so its tests create a kiln::World and step it before they look at the player. World models point
// into the record's WorldInfos, so that list gets its final size before a PlayerModel is built on
// it.
TEST(PlayerModel, OneWorldModelPerSavedWorldInOrder) {
    PlayerInfo info;
    info.InitDefault();
    info.WorldInfos.resize(3);
    info.WorldInfos[1].InitDefault();
    info.WorldInfos[2].InitDefault();
    info.WorldInfos[2].Money = 7;
    PlayerModel player(&info);
    ASSERT_EQ(player.WorldModels.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Ids start at 1 while the list starts at 0, so the entry at index 2 is world 3.
        EXPECT_EQ(player.WorldModels[i].ID(), i + 1);
        // The same address, not an equal copy: a change made through the model is a change to the
        // save.
        EXPECT_EQ(player.WorldModels[i].Info, &info.WorldInfos[i]);
    }
    EXPECT_EQ(player.WorldModels[2].Money(), 7.0f);
    EXPECT_EQ(player.GetSceneName(), "S1");
}

TEST(PlayerModel, GetEventNumCountsInTheRecord) {
    PlayerInfo info;
    info.InitDefault();
    PlayerModel player(&info);
    // With false the count is read and not raised, though a name not seen before still gets an
    // entry at 0.
    EXPECT_EQ(player.GetEventNum("level_start", false), 0);
    EXPECT_EQ(info.EvtNum.count("level_start"), 1u) << "the entry is created";
    // Counting is the default, and the number returned already includes this call.
    EXPECT_EQ(player.GetEventNum("level_start"), 1);
    EXPECT_EQ(player.GetEventNum("level_start"), 2);
    EXPECT_EQ(player.GetEventNum("level_start", true), 3);
    EXPECT_EQ(player.GetEventNum("level_start", false), 3);
    // Each name has its own count, so this one starts at 1 while level_start stays at 3.
    EXPECT_EQ(player.GetEventNum("win"), 1);
    EXPECT_EQ(info.EvtNum["level_start"], 3);
}

TEST(DataContralWorld, CurrentWorldFollowsTheSavedWorldId) {
    DataContral::Reset();
    EXPECT_EQ(DataContral::CurrentWorld(), nullptr);
    EXPECT_EQ(DataContral::CurrentWorldData(), nullptr);

    LoadedGame game;
    PlayerInfo& info = *DataContral::playerData;
    ASSERT_EQ(DataContral::CurrentWorld(), &DataContral::Player->WorldModels[0]);
    EXPECT_EQ(DataContral::CurrentWorldData(), &info.WorldInfos[0]);

    // Growing the list may move its elements and leave the existing world models pointing at freed
    // memory. The player is therefore rebuilt below before the current world is asked for again.
    info.WorldInfos.resize(2);
    info.WorldInfos[1].InitDefault();
    info.CurrentWorldId = 2;
    DataContral::Player = std::make_unique<PlayerModel>(&info);
    EXPECT_EQ(DataContral::CurrentWorld()->ID(), 2);
    EXPECT_EQ(DataContral::CurrentWorldData(), &info.WorldInfos[1]);
}

TEST(DataContralWorld, ASavedWorldIdThatNamesNoWorldIsReportedAndWorldOneIsUsed) {
    LoadedGame game;
    // The save has one world, so 0 is just below the valid ids, 5 is past the end and -3 is
    // negative.
    for (int id : {0, 5, -3}) {
        DataContral::playerData->CurrentWorldId = id;
        // A new capture for each id, so every bad id must give its own message, while the two
        // CurrentWorld calls below share one.
        kiln::LogCapture log;
        ASSERT_NE(DataContral::CurrentWorld(), nullptr);
        EXPECT_EQ(DataContral::CurrentWorld()->ID(), 1);
        EXPECT_EQ(log.Count("CurrentWorldId " + std::to_string(id)), 1u)
            << "reported once, not on every call";
    }
}

namespace {
// Gives each start-up test an empty save store in a folder named after the test, and puts the
// shared state back afterwards.
class StartUpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        DataContral::Reset();
        folder_ = fs::path(TEST_OUTPUT_DIR) / "model_saves" /
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Saves from an earlier run would be loaded in place of a fresh player.
        fs::remove_all(folder_);
        store_ = std::make_unique<kiln::SaveStore>(folder_.string());
        DataContral::SetStore(store_.get());
        // Kept for TearDown, because a test may point the asset root elsewhere and the setting is
        // shared by the whole process.
        assetRoot_ = kiln::Resources::assetRoot();
    }
    void TearDown() override {
        // DataContral was handed a plain pointer to the store, so it is reset here, while store_
        // is still alive.
        DataContral::Reset();
        kiln::Resources::SetAssetRoot(assetRoot_);
    }
    std::string assetRoot_;
    fs::path folder_;
    std::unique_ptr<kiln::SaveStore> store_;
};
}  // namespace

TEST_F(StartUpTest, LoadDataBuildsThePlayerAndReadsTheResourcesConfiguration) {
    kiln::World world;
    bool hadPlayer = false;
    // Records what the callback itself can see: the player and the current world have to be in
    // place before it is called.
    DataContral::LoadData([&] {
        hadPlayer = DataContral::Player != nullptr && DataContral::CurrentWorld() != nullptr;
    });
    // LoadData has returned but no frame has run, so there is no player yet, while the resources
    // configuration is already filled.
    EXPECT_EQ(DataContral::Player, nullptr);
    EXPECT_FALSE(DataContral::Config.LevelTargetNum.empty()) << "read before the tables";
    world.StepFrames(2, 1.0 / 60);
    EXPECT_TRUE(hadPlayer);
    ASSERT_NE(DataContral::CurrentWorld(), nullptr);
    EXPECT_EQ(DataContral::CurrentWorldData(), &DataContral::playerData->WorldInfos[0]);
    // The shipped tables and a fresh save give a buyable first level.
    WorldModel& w = *DataContral::CurrentWorld();
    EXPECT_GT(w.Power.Value(), 0.0f);
    EXPECT_GT(w.Power.Consume(), 0.0f);
}

TEST_F(StartUpTest, AMissingResourcesConfigurationIsReportedAndStartUpGoesOn) {
    kiln::World world;
    // SetUp removed the folder, so nothing can be found under this root.
    kiln::Resources::SetAssetRoot((folder_ / "no-assets").string());
    kiln::LogCapture log;
    int finished = 0;
    DataContral::LoadData([&] { ++finished; });
    world.StepFrames(2, 1.0 / 60);
    // The callback still comes, and once only, although the configuration could not be read.
    EXPECT_EQ(finished, 1);
    EXPECT_NE(DataContral::Player, nullptr);
    EXPECT_TRUE(DataContral::Config.LevelTargetNum.empty());
    EXPECT_TRUE(log.Contains("Resources configuration not loaded"));
    EXPECT_TRUE(log.Contains("Config/ResourcesConfig"));
}
