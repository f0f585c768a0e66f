// The persistent driver, the level start and the SDK facade.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "game/core/CoreComponents.h"
#include "game/core/DevTools.h"
#include "game/core/EvtDispatcher.h"
#include "game/core/GameContral.h"
#include "game/core/GameSupport.h"
#include "game/core/LevelLog.h"
#include "game/core/SDKManager.h"
#include "game/data/DataContral.h"
#include "game/data/PlayerModel.h"
#include "game/ui/ADPanel.h"
#include "game/ui/UIRoot.h"
#include "kiln/assets/Instantiate.h"
#include "kiln/assets/Resources.h"
#include "kiln/core/Log.h"
#include "kiln/services/Haptics.h"
#include "kiln/services/RewardedAds.h"
#include "kiln/ui/Text.h"

using namespace meltrun;
namespace fs = std::filesystem;

namespace {

// Fresh records in a store of the test's own.
class FlowTest : public ::testing::Test {
  protected:
    // DataContral and EvtDispatcher hold static state that outlives a test, so both are cleared
    // before anything is loaded. The store must be set before the Load calls.
    void SetUp() override {
        DataContral::Reset();
        EvtDispatcher::RemoveAllListener();
        folder_ = fs::path(TEST_OUTPUT_DIR) / "flow" /
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Files from an earlier run would survive on disk, so the folder is emptied first. After
        // that Stored can only find what the current test wrote.
        fs::remove_all(folder_);
        store_ = std::make_unique<kiln::SaveStore>(folder_.string());
        DataContral::SetStore(store_.get());
        DataContral::gameData = DataContral::Load<GameData>();
        DataContral::playerData = DataContral::Load<PlayerInfo>();
        // The model is built over the raw pointer of the record, so playerData has to be loaded
        // first.
        DataContral::Player = std::make_unique<PlayerModel>(DataContral::playerData.get());
    }
    // Runs while store_ is still alive, because fixture members are destroyed only after TearDown
    // returns.
    void TearDown() override {
        EvtDispatcher::RemoveAllListener();
        DataContral::Reset();
    }
    // Reads the file on disk, not the record in memory, so it proves that a save took place. A
    // missing or malformed file makes parse throw, which fails the test.
    nlohmann::json Stored(const std::string& key) {
        std::ifstream in(folder_ / (key + ".json"));
        return nlohmann::json::parse(in);
    }

    fs::path folder_;
    std::unique_ptr<kiln::SaveStore> store_;
};

// Keeps the game time of each event it hears, so a test can check when the ticks came as well as
// how many there were.
struct TickCounter {
    std::vector<double> at;
    void On(const EvtParams&) { at.push_back(kiln::Time::time()); }
};

}  // namespace

TEST_F(FlowTest, OnTimeChangeDropsTheRemainderAtEachTick) {
    kiln::World world;
    world.CreateGameObject("GameSupport")->AddComponent<GameSupport>();
    TickCounter ticks;
    EvtDispatcher::AddListener(Events::OnTimeChange, EvtListener::Of(&ticks, &TickCounter::On));
    world.StepFrames(9, 0.3);  // (frames longer than 1/3 s count as 1/3 s of game time)
    // The count alone would not show the rule. Frames of 0.3 s pass one second at 1.2, and if the
    // spare 0.2 were carried over, the second tick would come at 2.1. That also makes two ticks in
    // 2.7 s, so the times below are what tell the two apart.
    ASSERT_EQ(ticks.at.size(), 2u);
    EXPECT_NEAR(ticks.at[0], 1.2, 1e-9);
    EXPECT_NEAR(ticks.at[1], 2.4, 1e-9);
    EXPECT_EQ(DataContral::gameData->GameTime, 2);
}

// At 60 frames a second the tick comes on every 60th frame, so game time keeps pace.
TEST_F(FlowTest, OnTimeChangeTicksEverySixtyFramesAtSixtyFramesASecond) {
    kiln::World world;
    world.CreateGameObject("GameSupport")->AddComponent<GameSupport>();
    TickCounter ticks;
    EvtDispatcher::AddListener(Events::OnTimeChange, EvtListener::Of(&ticks, &TickCounter::On));
    // One frame short of a second, so a tick that came early would show here.
    world.StepFrames(59, 1.0 / 60.0);
    EXPECT_TRUE(ticks.at.empty());
    world.StepFrames(1, 1.0 / 60.0);
    EXPECT_EQ(ticks.at.size(), 1u) << "the 60th frame ticks";
    // Brings the total to 600 frames. If every tick took 61 frames instead of 60, only nine would
    // fit, so ten proves that no frame is lost over a longer run.
    world.StepFrames(600 - 60, 1.0 / 60.0);
    EXPECT_EQ(ticks.at.size(), 10u);
    EXPECT_EQ(DataContral::gameData->GameTime, 10);
}

TEST_F(FlowTest, GainingAndLosingFocusBothSave) {
    kiln::World world;
    world.CreateGameObject("GameSupport")->AddComponent<GameSupport>();
    world.Step(0.02);
    for (bool focused : {false, true}) {
        // The level changes before each notice, so the stored value matches only if that very
        // notice wrote the file. A save left by the round before would be one level behind.
        DataContral::playerData->Level += 1;
        world.NotifyFocus(focused);
        EXPECT_EQ(Stored("PlayerInfo")["Level"], DataContral::playerData->Level);
    }
    // Quitting is checked on the other record, with a value that nothing has saved yet.
    DataContral::gameData->GameTime = 77;
    world.NotifyQuit();
    EXPECT_EQ(Stored("GameData")["GameTime"], 77);
}

TEST_F(FlowTest, StartPlayReportsTheLevelAndCountsStarts) {
    kiln::World world;
    world.CreateGameObject("SDK")->AddComponent<SDKManager>();
    kiln::GameObject* level = world.CreateGameObject("S1");
    auto* contral = level->AddComponent<GameContral>();
    contral->SetEnabled(false);  // no map to build here
    kiln::LogCapture log;
    contral->StartPlay();
    // The reported number is the stored level plus one: Level 0 gives 1 here, and Level 2 gives 3
    // further down.
    EXPECT_TRUE(log.Contains("KilnText:SendEvent:1LevelStart"));
    EXPECT_EQ(DataContral::Player->GetEventNum("level_start", false), 1);
    DataContral::playerData->Level = 2;
    contral->StartPlay();
    EXPECT_TRUE(log.Contains("KilnText:SendEvent:3LevelStart"));
    // The earlier read returned 1 and this one returns 2, so only StartPlay moves the count and
    // reading it with false does not.
    EXPECT_EQ(DataContral::Player->GetEventNum("level_start", false), 2);
    EXPECT_EQ(contral->PlayTime, 0);
}

TEST_F(FlowTest, AnalyticsLines) {
    kiln::World world;
    SDKManager* sdk = world.CreateGameObject("SDK")->AddComponent<SDKManager>();
    struct Case {
        std::vector<std::string> parts;
        std::string line;
    };
    const Case cases[] = {
        {{"level"}, "KilnText:SendEvent:level"},
        {{"RewardAD", "", "offline"}, "KilnText:SendEvent:RewardAD:offline"},
        {{"RewardAD", "Adclick", "runskip"}, "KilnText:SendEvent:RewardAD:Adclick:runskip"},
        {{"a", "b", "c", "d"}, "KilnText:SendEvent:a:b:c:d"},
    };
    for (const Case& c : cases) {
        // A new capture for each row, so the check for exactly one line counts that row alone.
        kiln::LogCapture log;
        std::vector<std::string> p = c.parts;
        // SendEvent is called with four parts, so shorter rows are filled up to four; without this
        // p[1] to p[3] could read past the end. The added parts leave no colon behind, as the
        // first row shows.
        p.resize(4);
        sdk->SendEvent(p[0], p[1], p[2], p[3]);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].text, c.line);
    }
    kiln::LogCapture quiet;
    sdk->SendEvent("level_start", std::map<std::string, std::any>{{"level_number", 1}});
    // Has to be checked before LevelEnd, which writes to the same capture.
    EXPECT_TRUE(quiet.lines().empty()) << "keyed events leave no trace";
    // LevelEnd logs the number it is given: 4 stays 4, unlike StartPlay, which adds one to the
    // stored level.
    sdk->LevelEnd(4, false);
    EXPECT_TRUE(quiet.Contains("KilnText:SendEvent:4LevelEnd-Fail"));
}

TEST_F(FlowTest, InterstitialOnlyPastTheFirstLevels) {
    kiln::World world;
    SDKManager* sdk = world.CreateGameObject("SDK")->AddComponent<SDKManager>();
    // Levels count from 0, so 3 is the fourth level and the first to get the advert. The
    // comparison below demands the line there and its absence for 0, 1 and 2.
    for (int level : {0, 1, 2, 3}) {
        DataContral::playerData->Level = level;
        kiln::LogCapture log;
        sdk->ShowInterstitialAD("offline");
        EXPECT_EQ(log.Contains("KilnText:SendEvent:Interstitial:Adclick:offline"), level == 3);
    }
}

TEST_F(FlowTest, HapticsByExactNameAndOnlyWhenSwitchedOn) {
    kiln::World world;
    SDKManager* sdk = world.CreateGameObject("SDK")->AddComponent<SDKManager>();
    // The played count is static and would carry over from other tests.
    kiln::Haptics::ResetForTests();
    sdk->TriggerTaptic("light");
    sdk->TriggerTaptic("Light");
    sdk->TriggerTaptic("thud");
    // Three calls but one play: "Light" differs in its capital and "thud" is not a known name.
    EXPECT_EQ(kiln::Haptics::playedCount(), 1);
    DataContral::playerData->HasVibrations = false;
    sdk->TriggerTaptic("heavy");
    EXPECT_EQ(kiln::Haptics::playedCount(), 1);
}

TEST_F(FlowTest, RewardedAdvertFreezesTheGameAndAnswersOnce) {
    kiln::World world;
    SDKManager* sdk = world.CreateGameObject("SDK")->AddComponent<SDKManager>();
    std::vector<bool> answers;
    kiln::LogCapture log;
    sdk->ShowRewardAD("runskip", [&](bool earned) {
        // Stored in a list, not a flag, so that a second answer would show up as an extra element.
        answers.push_back(earned);
        EXPECT_DOUBLE_EQ(kiln::Time::timeScale(), 1.0) << "time runs again before the answer";
    });
    EXPECT_TRUE(log.Contains("KilnText:SendEvent:RewardAD:Adclick:runskip"));
    EXPECT_DOUBLE_EQ(kiln::Time::timeScale(), 0.0);
    // About 6.7 s of frames with the time scale at 0, so the advert has to move on without game
    // time.
    world.StepFrames(400, 1.0 / 60.0);
    EXPECT_EQ(answers, (std::vector<bool>{true}));
}

TEST_F(FlowTest, ASecondRewardedAdvertWhileOneShowsIsRefused) {
    kiln::World world;
    SDKManager* sdk = world.CreateGameObject("SDK")->AddComponent<SDKManager>();
    std::vector<std::string> answers;
    sdk->ShowRewardAD("runskip",
                      [&](bool earned) { answers.push_back(earned ? "first+" : "first-"); });
    // Lets the first advert run for a few frames before the second is asked for.
    world.StepFrames(3, 1.0 / 60.0);
    kiln::LogCapture log;
    sdk->ShowRewardAD("offline", [&](bool earned) {
        answers.push_back(earned ? "second+" : "second-");
        EXPECT_DOUBLE_EQ(kiln::Time::timeScale(), 0.0) << "the first advert still holds the game";
    });
    // No frame is stepped between the request and this check, so the refusal is answered inside
    // the ShowRewardAD call itself.
    EXPECT_EQ(answers, (std::vector<std::string>{"second-"})) << "refused at once";
    EXPECT_FALSE(log.Contains("Adclick:offline"));
    EXPECT_TRUE(log.Contains("still showing"));
    EXPECT_DOUBLE_EQ(kiln::Time::timeScale(), 0.0);
    // The refused request must not overwrite the placement of the advert on screen.
    EXPECT_EQ(world.GetService<kiln::RewardedAds>().state().placement, "runskip");
    world.StepFrames(400, 1.0 / 60.0);
    // The first request still gets its own answer, and only then does time run again.
    EXPECT_EQ(answers, (std::vector<std::string>{"second-", "first+"}));
    EXPECT_DOUBLE_EQ(kiln::Time::timeScale(), 1.0);
}

TEST_F(FlowTest, SdkBecomesReadyLaterAndWritesAnalyticsNextToTheSaves) {
    kiln::World world;
    SDKManager* sdk = world.CreateGameObject("SDK")->AddComponent<SDKManager>();
    sdk->Init();
    // Init returns before the SDK is ready; the flag turns true during the frames stepped next.
    EXPECT_FALSE(sdk->IsReadey);
    world.StepFrames(5, 1.0 / 60.0);
    EXPECT_TRUE(sdk->IsReadey);
    sdk->LevelStart(1);
    std::ifstream in(folder_ / "analytics.jsonl");
    std::string first, second;
    std::getline(in, first);
    // The event wanted is the second line of the file; the first is read only to step past it.
    std::getline(in, second);
    EXPECT_EQ(nlohmann::json::parse(second)["event"], "level_started");
}

TEST_F(FlowTest, RewardedAdvertShowsItsCountdownPanelAndClosingForfeitsTheReward) {
    // The root and the component types are set up before Instantiate, which needs both to build
    // the UI root from its template.
    kiln::Resources::SetAssetRoot(KILN_DEFAULT_ASSET_DIR);
    kiln::World world;
    RegisterGameComponents();
    ASSERT_NE(kiln::Instantiate("UI/UIRoot"), nullptr);
    SDKManager* sdk = world.CreateGameObject("SDK")->AddComponent<SDKManager>();
    std::vector<bool> answers;
    sdk->ShowRewardAD("offline", [&](bool earned) { answers.push_back(earned); });
    world.Step(1.0 / 60.0);
    ADPanel* panel = UIRoot::Inst()->Get<ADPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Count->text(), "Reward in 3");
    // Closes after one frame, long before the countdown ends, so the answer is false. The step
    // that follows gives the panel time to go.
    panel->CloseBtnCB();
    world.Step(1.0 / 60.0);
    EXPECT_EQ(answers, (std::vector<bool>{false}));
    EXPECT_EQ(UIRoot::Inst()->Get<ADPanel>(), nullptr);
    EXPECT_DOUBLE_EQ(kiln::Time::timeScale(), 1.0);
}

TEST_F(FlowTest, SwitchSceneForcesAMapAndRestartsStartUp) {
    kiln::World world;
    bool startedAgain = false;
    world.scenes().Register("S0", [&](kiln::World&) { startedAgain = true; });
    world.CreateGameObject("Switch")->AddComponent<SwitchScene>()->SelectLv = 7;
    world.Step(0.02);
    EXPECT_EQ(DataContral::TestLv, 7);
    EXPECT_TRUE(startedAgain);
}

TEST_F(FlowTest, FpsCounterMeasuresRealTime) {
    kiln::World world;
    auto* counter = world.CreateGameObject("FPS")->AddComponent<FPSCounter>();
    world.time().timeScale = 0;  // paused: still measured
    // Forty frames cover two thirds of a real second, while scaled time stands still.
    world.StepFrames(40, 1.0 / 60.0);
    EXPECT_NEAR(counter->fps(), 60.0f, 3.0f);  // the first frame counts before any time passed
    // rfind with position 0 matches only at the start, so this checks the prefix.
    EXPECT_EQ(counter->Label().rfind("FPS:", 0), 0u);
}

// Each map built is a new level to the log, even when the new map object happens to sit
// where the last one was freed (the allocator hands the same address straight back).
TEST_F(FlowTest, TheLevelLogOpensAnEntryForEveryMapBuilt) {
    kiln::World world;
    kiln::LogCapture quiet;  // it has no runner here, and says so
    auto* contral = world.CreateGameObject("S1")->AddComponent<GameContral>();
    contral->SetEnabled(false);  // the test builds the maps
    LevelLog& levels = world.GetService<LevelLog>();
    // Collects the addresses to show whether reuse really happened in this run.
    std::set<const void*> addresses;
    constexpr int kMaps = 4;
    for (int i = 0; i < kMaps; ++i) {
        DataContral::playerData->Level = i;
        kiln::GameObject* map = world.CreateGameObject("Map");
        addresses.insert(map->transform());
        contral->Map = map->transform();
        world.Step(1.0 / 60.0);
        // Cleared before the map is destroyed, so that contral is never left pointing at freed
        // memory.
        contral->Map = nullptr;
        world.DestroyImmediate(map);
    }
    // Stops the test on a wrong count, as the loop below indexes the entries.
    ASSERT_EQ(levels.entries().size(), static_cast<size_t>(kMaps));
    for (int i = 0; i < kMaps; ++i)
        EXPECT_EQ(levels.entries()[i].level, i);
    // Recorded and not asserted, because reuse is up to the allocator. A value below kMaps means
    // that an address did come back.
    RecordProperty("distinctMapAddresses", static_cast<int>(addresses.size()));
}
