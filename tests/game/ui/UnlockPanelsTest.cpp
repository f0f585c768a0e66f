// The new-hat and new-place offers, and when they are made.
#include <gtest/gtest.h>

#include "game/core/CoreComponents.h"
#include "game/core/SDKManager.h"
#include "game/ui/MainPanel.h"
#include "game/ui/NewHatPanel.h"
#include "game/ui/NewLevelPanel.h"
#include "game/ui/UnlockOffers.h"
#include "kiln/services/RewardedAds.h"
#include "kiln/ui/Button.h"
#include "kiln/ui/EventSystem.h"
#include "kiln/ui/Image.h"
#include "tests/game/models/ModelsTestSupport.h"
#include "tests/game/ui/UiTestWorld.h"

namespace meltrun::test {
namespace {

// Seconds per step, so 60 frames make one second, twice the advert length set in SetUp.
constexpr double kFrame = 1.0 / 60;

// Sets up the game's root template with a loaded game, the SDK object and adverts whose outcome a
// test can script. The panels then run their real path from button to advert to unlocked hat.
class UnlockPanelsTest : public UiWorld {
  protected:
    void SetUp() override {
        UiWorld::SetUp();
        RegisterGameComponents();
        game_ = std::make_unique<LoadedGame>();
        root = MakeRootFromTemplate();
        ASSERT_NE(root, nullptr);
        world->CreateGameObject("SDK")->AddComponent<SDKManager>();
        // Long enough that the state before the advert ends can be checked, and over well within
        // the 60 frames the tests step.
        ads().SetDurationSeconds(0.5);
        kiln::ui::EventSystem::current()->readsInput = false;
    }
    void TearDown() override {
        // The world goes first, so whatever is destroyed with it still finds the loaded game's
        // data.
        UiWorld::TearDown();
        game_.reset();
    }
    kiln::RewardedAds& ads() { return world->GetService<kiln::RewardedAds>(); }
    WorldModel& worldModel() { return *DataContral::CurrentWorld(); }
    void Frames(int n) { world->StepFrames(n, kFrame); }
    // Sends the click straight to the object, so it needs no layout and does not depend on what
    // lies on top at that point of the screen.
    void Click(kiln::Component* c) {
        kiln::ui::EventSystem::current()->ExecuteClick(c->gameObject());
    }
    // Opens the panel and passes it the hat and a callback. The callback keeps the pointer to the
    // caller's counter, so that counter must live as long as the panel may still call it.
    NewHatPanel* OfferHat(int index, int* closed) {
        NewHatPanel* panel = root->Add<NewHatPanel>();
        EXPECT_NE(panel, nullptr);
        if (panel) panel->Init(index, [closed] { ++*closed; });
        return panel;
    }

    UIRoot* root = nullptr;

  private:
    std::unique_ptr<LoadedGame> game_;
};

}  // namespace

TEST_F(UnlockPanelsTest, TheHatOnOfferIsTheOnlyIconShown) {
    int closed = 0;
    NewHatPanel* panel = OfferHat(2, &closed);
    ASSERT_NE(panel, nullptr);
    kiln::Transform* icons = panel->IconsImg->transform();
    // Checked first because the loop takes the child's position as the hat's index; a missing icon
    // would shift the meaning of the rest.
    ASSERT_EQ(icons->childCount(), WorldInfo::kHatCount);
    for (int i = 0; i < icons->childCount(); ++i)
        EXPECT_EQ(icons->GetChild(i)->gameObject()->activeSelf(), i == 2) << i;
    EXPECT_EQ(panel->SelectIndex, 2);
}

TEST_F(UnlockPanelsTest, TheHatIsUnlockedOnlyAfterAWatchedAdvert) {
    struct Case {
        const char* what;
        kiln::AdOutcome outcome;
        bool unlocked;
    };
    for (const Case& c : {Case{"advert not watched", kiln::AdOutcome::NotEarned, false},
                          Case{"advert watched", kiln::AdOutcome::Earned, true}}) {
        SCOPED_TRACE(c.what);
        // Both rounds share one world, so every hat is locked again before each.
        worldModel().Info->HatStates.assign(WorldInfo::kHatCount, false);
        int closed = 0;
        NewHatPanel* panel = OfferHat(5, &closed);
        ads().SetScriptedOutcome(c.outcome);
        kiln::LogCapture log;
        Click(panel->ADButtonBtn.get());
        EXPECT_TRUE(log.Contains("runhats"));
        EXPECT_FALSE(worldModel().Info->HatStates[5]) << "not before the advert ends";
        // One second, past the advert's 0.5 s, so the outcome has been delivered by now.
        Frames(60);
        EXPECT_EQ(worldModel().Info->HatStates[5], c.unlocked);
        EXPECT_EQ(root->Get<NewHatPanel>(), nullptr) << "closed either way";
        EXPECT_EQ(closed, 1);
        // The panel only unlocks. Wearing a won hat is part of the UnlockOffers path, tested
        // further down.
        EXPECT_EQ(worldModel().HatIndex(), 0) << "unlocking does not put it on";
        // A few more frames, to catch a second call that arrives late.
        Frames(5);
        EXPECT_EQ(closed, 1) << "told once";
    }
}

TEST_F(UnlockPanelsTest, DecliningClosesAndTellsTheOpenerOnce) {
    int closed = 0;
    NewHatPanel* panel = OfferHat(1, &closed);
    Click(panel->LoseBtn.get());
    Frames(2);
    EXPECT_EQ(root->Get<NewHatPanel>(), nullptr);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(worldModel().Info->HatStates[1]);

    // Nobody to tell: closing is quiet.
    root->Add<NewHatPanel>();
    kiln::LogCapture log;
    root->Close<NewHatPanel>();
    Frames(2);
    EXPECT_EQ(log.CountLevel(kiln::LogLevel::Error), 0u);
}

TEST_F(UnlockPanelsTest, GetGoesToTheFreeModeAndCloseStays) {
    int plays = 0;
    // Stands in for the real scene: loading Play only raises the counter.
    world->scenes().Register("Play", [&](kiln::World&) { ++plays; });
    MainPanel* main = root->Add<MainPanel>();
    ASSERT_NE(main, nullptr);

    NewLevelPanel* panel = root->Add<NewLevelPanel>();
    Click(panel->CloseBtn.get());
    Frames(2);
    EXPECT_EQ(root->Get<NewLevelPanel>(), nullptr);
    EXPECT_EQ(plays, 0);

    // The first panel was closed, so this Add creates a new one, and the old pointer must not be
    // used again.
    panel = root->Add<NewLevelPanel>();
    Click(panel->GetBtn.get());
    Frames(2);
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(root->Get<NewLevelPanel>(), nullptr);
    // The main panel stays open, but its level display and bottom part are hidden.
    EXPECT_FALSE(main->Level->gameObject()->activeSelf());
    EXPECT_FALSE(main->ButtomTra->gameObject()->activeSelf()) << "no Start button in the village";
    EXPECT_EQ(root->Get<MainPanel>(), main);
}

TEST_F(UnlockPanelsTest, GetWithoutTheMainPanelStaysAndSaysWhy) {
    int plays = 0;
    world->scenes().Register("Play", [&](kiln::World&) { ++plays; });
    NewLevelPanel* panel = root->Add<NewLevelPanel>();
    kiln::LogCapture log;
    // Same click as in the test above but with no MainPanel open, so the scene must not load and
    // the reason must reach the log.
    Click(panel->GetBtn.get());
    Frames(2);
    EXPECT_EQ(plays, 0);
    EXPECT_TRUE(log.Contains("needs the main panel"));
}

TEST_F(UnlockPanelsTest, OffersFallDueOnEveryThirdAndFifthLevelPassed) {
    struct Case {
        int passed;
        bool hat, place;
    };
    // 15 is divisible by both 3 and 5, so both offers are due. 0 is as well, but with no level
    // passed neither may be.
    for (const Case& c : {Case{0, false, false}, Case{1, false, false}, Case{3, true, false},
                          Case{5, false, true}, Case{6, true, false}, Case{15, true, true}})
        EXPECT_EQ(std::make_pair(UnlockOffers::HatOfferDue(c.passed),
                                 UnlockOffers::PlaceOfferDue(c.passed)),
                  std::make_pair(c.hat, c.place))
            << c.passed;
}

TEST_F(UnlockPanelsTest, ADueHatOfferComesFirstAndAWonHatIsWorn) {
    // 15 makes both offers due at once, which is what puts their order to the test.
    UnlockOffers::Offer(15);
    NewHatPanel* hat = root->Get<NewHatPanel>();
    ASSERT_NE(hat, nullptr);
    EXPECT_EQ(root->Get<NewLevelPanel>(), nullptr) << "one offer at a time";
    // Copied now, because the hat panel is closed and destroyed during the frames below.
    const int index = hat->SelectIndex;
    EXPECT_FALSE(worldModel().Info->HatStates[index]) << "a locked hat is offered";
    ads().SetScriptedOutcome(kiln::AdOutcome::Earned);
    Click(hat->ADButtonBtn.get());
    Frames(60);
    EXPECT_TRUE(worldModel().Info->HatStates[index]);
    // Unlike a NewHatPanel opened directly, the offer also puts the won hat on.
    EXPECT_EQ(worldModel().HatIndex(), index);
    EXPECT_NE(root->Get<NewLevelPanel>(), nullptr) << "then the new place";
}

TEST_F(UnlockPanelsTest, NoHatIsOfferedOnceAllAreUnlocked) {
    worldModel().Info->HatStates.assign(WorldInfo::kHatCount, true);
    // At 3 only a hat is due, and with none left to win no hat panel opens.
    UnlockOffers::Offer(3);
    EXPECT_EQ(root->Get<NewHatPanel>(), nullptr);
    // 10 is divisible by 5 but not by 3, so the place offer is due alone and does not depend on
    // the hats.
    UnlockOffers::Offer(10);
    EXPECT_NE(root->Get<NewLevelPanel>(), nullptr);
}

}  // namespace meltrun::test
