// Offline earnings: the clock mark, the offer on return and the offline panel.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "PlayerUiWorld.h"
#include "game/core/EvtDispatcher.h"
#include "game/core/SDKManager.h"
#include "game/data/OfflineControl.h"
#include "game/tutorial/TutorialPanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/OfflinePanel.h"
#include "kiln/core/Log.h"
#include "kiln/services/RewardedAds.h"
#include "kiln/ui/Button.h"
#include "kiln/ui/Text.h"

namespace meltrun::test {
namespace {

// Follows offline earnings from a stored time mark to coins in the balance. The first fixture
// moves a fake clock, calls OfflineControl's Init and steps frames, because an offer is not opened
// inside Init but waits for the main panel and for a tutorial to end. The earnings formula is
// tested without a world, and a second fixture opens the offline panel directly to test its two
// ways of paying. Set the mark and the clock before Init, as it compares them and then takes a new
// mark.
class OfflineTest : public PlayerUiWorld {
  protected:
    void SetUp() override {
        PlayerUiWorld::SetUp();
        main = root->Add<MainPanel>();
        ASSERT_NE(main, nullptr);
        offline = world->CreateGameObject("GameSupport")->AddComponent<OfflineControl>();
    }
    // The player comes back `minutes` after the stored mark.
    void AwayFor(double minutes) {
        player().OfflineTime = kNoon;
        now = kNoon + static_cast<int64_t>(minutes * kMinute);
    }
    OfflinePanel* Offer() { return root->Get<OfflinePanel>(); }

    MainPanel* main = nullptr;
    OfflineControl* offline = nullptr;
};

TEST_F(OfflineTest, TheOfferNeedsMoreThanFiveMinutesAwayAndAMarkInThePast) {
    // The limit is exclusive: exactly 5 minutes gives no offer and 5.5 does. Marks that are zero,
    // negative or ahead of the clock count as no absence, however large the difference.
    struct Case {
        const char* what;
        int64_t mark;
        int64_t backAt;
        bool offered;
    };
    const Case cases[] = {
        {"5.5 minutes away", kNoon, kNoon + 11 * kMinute / 2, true},
        {"3 hours away", kNoon, kNoon + 180 * kMinute, true},
        {"exactly 5 minutes", kNoon, kNoon + 5 * kMinute, false},
        {"4.9 minutes", kNoon, kNoon + 49 * kMinute / 10, false},
        {"first launch: no mark yet", 0, kNoon, false},
        {"a mark in the future (clock set back)", kNoon + 60 * kMinute, kNoon, false},
        {"a corrupt negative mark", -5 * kMinute, kNoon, false},
        {"an absurd far-future mark", std::numeric_limits<int64_t>::max(), kNoon, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An offer left from the previous case would pass for a new one, so it is closed and given
        // a frame to go.
        root->Close<OfflinePanel>();
        Frames(1);
        player().OfflineTime = c.mark;
        now = c.backAt;
        offline->Init();
        Frames(2);
        EXPECT_EQ(Offer() != nullptr, c.offered);
        // Replacing the mark even when it is corrupt or in the future lets the next check start
        // from a sound time.
        EXPECT_EQ(player().OfflineTime, c.backAt) << "a fresh mark is taken in every case";
    }
}

TEST_F(OfflineTest, TheMarkFollowsTheClockEverySecondWhileTheGameRuns) {
    offline->Init();
    offline->Init();  // checking twice must not mark twice per tick
    int reads = 0;
    // Installed after both Init calls, so it counts the reads made by the tick alone. A second
    // listener left by the repeated Init would read the clock twice.
    DataContral::SetNowTimeSource([&] {
        ++reads;
        return now;
    });
    now += 90 * 1000;
    EvtDispatcher::Trigger(Events::OnTimeChange);
    EXPECT_EQ(player().OfflineTime, now);
    EXPECT_EQ(reads, 1);
}

TEST_F(OfflineTest, ComingBackToTheForegroundChecksAgain) {
    offline->Init();
    now += 30 * kMinute;  // the game was in the background: nothing ticked
    // Losing focus must not take a new mark: the clock has already moved on, so that would wipe
    // out the 30 minutes and the return would offer nothing.
    world->NotifyFocus(false);
    Frames(1);
    EXPECT_EQ(Offer(), nullptr) << "losing focus offers nothing";
    world->NotifyFocus(true);
    Frames(1);
    EXPECT_NE(Offer(), nullptr);
    EXPECT_EQ(player().OfflineTime, now);
}

TEST_F(OfflineTest, BeforeTheRecordsAreLoadedNothingHappens) {
    DataContral::playerData.reset();
    kiln::LogCapture log;
    world->NotifyFocus(true);
    offline->Init();
    Frames(1);
    EXPECT_EQ(Offer(), nullptr);
    // Init must not leave a listener behind, since a later tick would have no record to write its
    // mark into.
    EXPECT_FALSE(EvtDispatcher::HasEvent(Events::OnTimeChange));
    EXPECT_TRUE(log.Contains("not loaded"));
}

TEST_F(OfflineTest, TheOfferWaitsForARunningTutorialAtMostTenSeconds) {
    root->Add<TutorialPanel>();
    AwayFor(6);
    offline->Init();
    // Waits are 0.2 s apart, so 6 s is about 30 of the 50 allowed and the offer is still pending.
    Frames(60, 0.1);  // 6 s
    EXPECT_EQ(Offer(), nullptr) << "not over a tutorial";
    root->Close<TutorialPanel>();
    Frames(3, 0.1);
    EXPECT_NE(Offer(), nullptr) << "within 0.2 s of the tutorial closing";

    root->Close<OfflinePanel>();
    root->Add<TutorialPanel>();
    AwayFor(6);
    offline->Init();
    // Fifty waits of 0.2 s make 10 s; the extra 0.2 s lets the last one run out. Closing the
    // tutorial afterwards must not bring the offer back.
    Frames(102, 0.1);  // 10.2 s
    EXPECT_FALSE(offline->IsWaitingToShow()) << "dropped after 50 waits";
    root->Close<TutorialPanel>();
    Frames(5, 0.1);
    EXPECT_EQ(Offer(), nullptr);
}

TEST_F(OfflineTest, ASecondCheckReplacesAWaitingOffer) {
    root->Add<TutorialPanel>();
    AwayFor(6);
    offline->Init();
    // Twenty minutes after the mark the first check took, the second one earns an offer of its
    // own, so two would be waiting unless it replaced the first.
    now += 20 * kMinute;
    offline->Init();
    root->Close<TutorialPanel>();
    Frames(5, 0.1);
    EXPECT_NE(Offer(), nullptr);
    EXPECT_EQ(world->FindObjectsOfType<OfflinePanel>().size(), 1u) << "one offer, not two";
}

TEST_F(OfflineTest, TheOfferWaitsForTheLevelsMainPanel) {
    root->Close<MainPanel>();
    AwayFor(8);
    offline->Init();
    Frames(10);
    EXPECT_EQ(Offer(), nullptr);
    root->Add<MainPanel>();
    Frames(2);
    EXPECT_NE(Offer(), nullptr);
}

// ---- the panel

TEST(OfflineEarnings, FollowTheFormula) {
    // Pays minutes x 0.08 x speed, with the minutes capped at 120: 90 at speed 2.5 gives 18, and
    // 200 at speed 10 gives 96, not 160. Below 5 minutes, or for a negative or NaN time, it pays
    // nothing; exactly 5 does pay here.
    struct Case {
        double minutes, speed, expected;
    };
    const Case cases[] = {
        {4.9, 10, 0},
        {5, 10, 5 * 0.08 * 10},
        {5.5, 0, 0},
        {90, 2.5, 90 * 0.08 * 2.5},
        {200, 10, 120 * 0.08 * 10},
        {180, 1, 120 * 0.08},
        {-3, 10, 0},
        {std::nan(""), 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        EXPECT_DOUBLE_EQ(OfflinePanel::Earnings(c.minutes, c.speed), c.expected);
    }
}

class OfflinePanelTest : public PlayerUiWorld {
  protected:
    void SetUp() override {
        PlayerUiWorld::SetUp();
        DataContral::playerData->WorldInfos[0].Money = 0;
        main = root->Add<MainPanel>();
        sdk = world->CreateGameObject("SDKManager")->AddComponent<SDKManager>();
        // With no running time the advert finishes within a few frames.
        ads().SetDurationSeconds(0);
        panel = root->Add<OfflinePanel>();
        ASSERT_NE(panel, nullptr);
        panel->SetTime(30);
    }
    kiln::RewardedAds& ads() { return world->GetService<kiln::RewardedAds>(); }

    MainPanel* main = nullptr;
    SDKManager* sdk = nullptr;
    OfflinePanel* panel = nullptr;
};

TEST_F(OfflinePanelTest, WithTheGamesEarningSpeedItOffersNothing) {
    // Thirty minutes were set, yet the amount is zero, which is why the tests below write the
    // panel's money themselves.
    EXPECT_EQ(panel->money, 0);
    EXPECT_EQ(panel->Money->text(), "0");
    EXPECT_EQ(panel->CloseTxt->text(), "get only $0");
    Tap(panel->CloseBtn->transform());
    Frames(1);
    EXPECT_EQ(Money(), 0);
    EXPECT_EQ(root->Get<OfflinePanel>(), nullptr);
}

TEST_F(OfflinePanelTest, TheAdvertDoublesOnlyWhenWatched) {
    struct Case {
        const char* what;
        kiln::AdOutcome outcome;
        float paid;
    };
    const Case cases[] = {
        {"watched", kiln::AdOutcome::Earned, 100},
        {"given up", kiln::AdOutcome::NotEarned, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The main panel's SetMoney adds to the balance, so adding its negative brings it to zero;
        // otherwise the 100 from the first case would stay for the second.
        main->SetMoney(-Money());
        panel = root->Add<OfflinePanel>();
        panel->money = 50;
        ads().SetScriptedOutcome(c.outcome);
        Tap(panel->ADButton->transform());
        Tap(panel->ADButton->transform());  // a second tap while the advert plays
        Frames(3);
        EXPECT_EQ(root->Get<OfflinePanel>(), nullptr);
        Frames(80);  // the coins land about 1.1 s later
        EXPECT_FLOAT_EQ(Money(), c.paid);
        EXPECT_EQ(root->Get<OfflinePanel>(), nullptr);
    }
}

// The callbacks are called directly, past any disabled button, so the panel itself must remember
// that it has paid. Taking the advert after closing must add nothing either: 40, not 80 or more.
TEST_F(OfflinePanelTest, TheSingleRewardIsPaidOnce) {
    panel->money = 40;
    panel->CloseBtnCB();
    panel->CloseBtnCB();
    panel->ADButtonCB();
    Frames(3);
    EXPECT_FLOAT_EQ(Money(), 0) << "the coins are still flying";
    Frames(80);
    EXPECT_FLOAT_EQ(Money(), 40);
}

}  // namespace
}  // namespace meltrun::test
