/*
 * Drives three game services and checks what they report back. The publisher SDK and the rewarded
 * adverts belong to a World: a test fetches one by reference, hands it callbacks and then steps
 * frames, because their waiting ends inside those steps. Haptics is called through static
 * functions whose play count outlives a test, so its test resets the count first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "kiln/core/Log.h"
#include "kiln/services/Haptics.h"
#include "kiln/services/PublisherSdk.h"
#include "kiln/services/RewardedAds.h"

using namespace kiln;

TEST(PublisherSdk, BecomesReadyOnALaterFrameAndRecordsLevels) {
    const std::string dir = std::string(TEST_OUTPUT_DIR) + "/services";
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/analytics.jsonl";
    // Lines left by an earlier run must not count towards the four expected below.
    std::filesystem::remove(file);

    World world;
    auto& sdk = world.GetService<PublisherSdk>();
    sdk.SetAnalyticsFile(file);
    int readyCalls = 0;
    sdk.AddReadyListener([&] { ++readyCalls; });
    sdk.Initialize();
    EXPECT_FALSE(sdk.isReady()) << "never ready at once";
    world.Step(0.02);
    EXPECT_FALSE(sdk.isReady());
    // With the step above this makes six frames of 0.02 s: 0.12 s must be enough to become ready.
    world.StepFrames(5, 0.02);
    EXPECT_TRUE(sdk.isReady());
    EXPECT_EQ(readyCalls, 1);

    sdk.LevelStarted(1);
    sdk.LevelCompleted(1);
    sdk.LevelFailed(2);
    std::ifstream in(file);
    std::vector<nlohmann::json> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(nlohmann::json::parse(l));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["event"], "ready");
    EXPECT_EQ(lines[1]["event"], "level_started");
    EXPECT_EQ(lines[1]["level"], 1);
    EXPECT_EQ(lines[2]["event"], "level_completed");
    EXPECT_EQ(lines[3]["event"], "level_failed");
    EXPECT_EQ(lines[3]["level"], 2);
}

TEST(RewardedAds, CountsDownInRealTimeAndReportsTheScriptedOutcome) {
    for (AdOutcome outcome : {AdOutcome::Earned, AdOutcome::NotEarned}) {
        World world;
        auto& ads = world.GetService<RewardedAds>();
        ads.SetDurationSeconds(1.0);
        ads.SetScriptedOutcome(outcome);
        std::vector<double> shown;
        ads.SetPresenter([&](const AdState& s) { shown.push_back(s.remainingSeconds); });
        int calls = 0;
        bool earned = false;
        world.time().timeScale = 0;  // the game freezes while the advert plays
        ads.Show("runskip", [&](bool e) {
            ++calls;
            earned = e;
        });
        EXPECT_TRUE(ads.isShowing());
        world.StepFrames(30, 1.0 / 60.0);
        EXPECT_EQ(calls, 0);
        // 61 frames make about 1.017 s, one frame more than the advert's 1.0 s, so rounding in the
        // summed 1/60 s steps cannot decide the result.
        world.StepFrames(31, 1.0 / 60.0);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(earned, outcome == AdOutcome::Earned);
        EXPECT_FALSE(ads.isShowing());
        // From three entries on, front() and the second to last are different ones; the last entry
        // is the closing 0.
        ASSERT_GE(shown.size(), 3u);
        EXPECT_GT(shown.front(), shown[shown.size() - 2]) << "the countdown goes down";
        EXPECT_EQ(shown.back(), 0.0);
    }
}

TEST(RewardedAds, SecondRequestAndEarlyCloseAreNotEarned) {
    World world;
    auto& ads = world.GetService<RewardedAds>();
    std::vector<bool> results;
    ads.Show("a", [&](bool e) { results.push_back(e); });
    // The first advert is still showing, so this request is answered false at once, and the first
    // callback stays pending until Close().
    ads.Show("b", [&](bool e) { results.push_back(e); });
    EXPECT_EQ(results, (std::vector<bool>{false}));
    ads.Close();
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
    world.StepFrames(300, 0.02);
    EXPECT_EQ(results.size(), 2u) << "each callback exactly once";
}

TEST(Haptics, EachFeedbackIsLoggedByName) {
    Haptics::ResetForTests();
    LogCapture log;
    Haptics::Play(HapticFeedback::LightImpact);
    Haptics::Play(HapticFeedback::Selection);
    EXPECT_EQ(Haptics::playedCount(), 2);
    EXPECT_TRUE(log.Contains("Haptics: light"));
    EXPECT_TRUE(log.Contains("Haptics: selection"));
}
