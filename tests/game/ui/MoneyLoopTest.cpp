// The money loop on the game's own templates: the upgrade cards and advert buttons, the
// main panel's bursts and buttons, and the finish, win and fail panels, with item tables of
// a known layout (row k: value 100 + k, price 10 x (k + 1)).
#include <filesystem>

#include <gtest/gtest.h>

#include "../models/ModelsTestSupport.h"
#include "../runner/RunnerFixture.h"
#include "UiTestWorld.h"
#include "game/core/CoreComponents.h"
#include "game/core/GameContral.h"
#include "game/core/SDKManager.h"
#include "game/core/ToolManager.h"
#include "game/core/VFX.h"
#include "game/data/DataContral.h"
#include "game/ui/ADButton.h"
#include "game/ui/BaseItemCom.h"
#include "game/ui/FailPanel.h"
#include "game/ui/FinishPanel.h"
#include "game/ui/LoadPanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/SettingPanel.h"
#include "game/ui/WinPanel.h"
#include "kiln/assets/ObjectPool.h"
#include "kiln/core/Log.h"
#include "kiln/services/RewardedAds.h"
#include "kiln/storage/SaveStore.h"
#include "kiln/tween/TweenAnimation.h"
#include "kiln/ui/Button.h"
#include "kiln/ui/Canvas.h"
#include "kiln/ui/EventSystem.h"
#include "kiln/ui/Text.h"

namespace meltrun::test {
namespace {

// Drives the money side of the UI through a stepped world: upgrade cards, adverts, coin bursts and
// the finish, win and fail panels. The fixture puts a root, an SDK object, an effect pool and a
// disk-backed save store in place; tests then set a balance, open panels, click through the event
// system and step frames before checking. The balance lives in DataContral's current world, so
// cards, bursts and panels all meet there, and several tests load the record back from the store
// to see what was really saved. Set the money before opening a panel, and step time after a click,
// since bursts, adverts and scene changes finish over later frames.
constexpr double kFrame = 1.0 / 60;

class MoneyLoopTest : public UiWorld {
  protected:
    // The order matters: SetMoney goes through DataContral::CurrentWorld(), so the loaded game and
    // its default data have to be there before it is called, and the root and SDK object come
    // after the data they show.
    void SetUp() override {
        UiWorld::SetUp();
        RegisterGameComponents();  // the pooled tips return themselves
        // The folder carries the running test's name and is emptied first, so a record that a test
        // loads back cannot come from another test or an earlier run.
        const std::string saves = std::string(TEST_OUTPUT_DIR) + "/money-loop-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(saves);
        store_ = std::make_unique<kiln::SaveStore>(saves);
        game_ = std::make_unique<LoadedGame>();
        DataContral::SetStore(store_.get());
        DataContral::gameData = std::make_unique<GameData>();
        DataContral::gameData->InitDefault();
        SetMoney(0);
        // Stands in for building a level: loading the scene just raises the counter, so a test can
        // tell one reload from none or two.
        world->scenes().Register("LoadScene", [this](kiln::World&) { ++sceneLoads; });
        root = MakeRootFromTemplate();
        ASSERT_NE(root, nullptr);
        sdk = world->CreateGameObject("SDK")->AddComponent<SDKManager>();
        // Half a second is long enough to close an advert early and short enough for a Seconds(1)
        // wait to cover a whole one.
        ads().SetDurationSeconds(0.5);
        // The effect pool of the play scene, with the UI's pooled templates.
        kiln::GameObject* pool = world->CreateGameObject("VFX");
        // The object stays inactive while the component is added and its templates are assigned,
        // so VFX first becomes active with the list already filled.
        pool->SetActive(false);
        pool->AddComponent<VFX>()->templates = {"MoneyIcon", "CurrencyIcon", "UITip"};
        pool->SetActive(true);
        kiln::ui::EventSystem::current()->readsInput = false;
    }
    // The base class is torn down while the loaded records still exist. A main panel that closes
    // with a burst in flight pays it into those records, so they have to outlive the panels.
    void TearDown() override {
        UiWorld::TearDown();
        game_.reset();
    }

    kiln::RewardedAds& ads() { return world->GetService<kiln::RewardedAds>(); }
    float Money() const { return DataContral::CurrentWorld()->Money(); }
    void SetMoney(float m) { DataContral::CurrentWorld()->SetMoney(m); }
    int Level() const { return DataContral::playerData->Level; }
    void Frames(int n) { world->StepFrames(n, kFrame); }
    // Adding a half rounds to the nearest frame: 0.52 s is 31.2 frames and runs 31. With plain
    // truncation, a product that lands just under a whole number through floating-point error
    // would lose a frame.
    void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }
    // Goes through the event system rather than calling a panel's callback, so a button that
    // refuses presses is tested as the player meets it.
    void Click(kiln::Component* c) {
        kiln::ui::EventSystem::current()->ExecuteClick(c->gameObject());
    }
    // Looks at direct children and skips inactive ones, so an icon that has been switched off is
    // not taken for one in flight.
    size_t IconsUnder(kiln::Transform* t, const std::string& name) {
        size_t n = 0;
        for (kiln::Transform* c : t->children())
            if (c->name() == name && c->gameObject()->activeSelf()) ++n;
        return n;
    }
    // Opens the main panel (with its Power and Speed cards) after the money is set.
    MainPanel* OpenMain(float money) {
        // Set first, so the cards draw their first state against this balance.
        SetMoney(money);
        MainPanel* main = root->Add<MainPanel>();
        EXPECT_NE(main, nullptr);
        return main;
    }
    // Opens the win panel over the main panel with the needle held at `z` degrees.
    WinPanel* OpenWinAt(float z) {
        // The needle's animation has to be paused before the angle is set, or the next frame would
        // move it and change the multiplier. The reward of 25 is the base for the amounts the win
        // tests expect: 75 is three times it, 62.5 two and a half times, 37.5 one and a half
        // times.
        WinPanel* win = root->Add<WinPanel>();
        EXPECT_NE(win, nullptr);
        win->Point->gameObject()->GetComponent<kiln::TweenAnimation>()->Pause();
        win->Point->SetLocalEulerAngles({0, 0, z});
        win->SetMoney(25);
        return win;
    }

    UIRoot* root = nullptr;
    SDKManager* sdk = nullptr;
    int sceneLoads = 0;

  private:
    // DataContral is handed a raw pointer to this store, so the fixture has to own it for as long
    // as a panel or the world may still save.
    std::unique_ptr<kiln::SaveStore> store_;
    std::unique_ptr<LoadedGame> game_;
};

// ---------------------------------------------------------------- upgrade cards

TEST_F(MoneyLoopTest, ACardSellsItsNextLevelOnlyWhenTheMoneyCoversIt) {
    // Level 0 costs 10, so 9 and 10 sit on either side of the price. Starting with 35 leaves 25,
    // which still covers the other card's first level, while starting with 10 leaves nothing for
    // it.
    struct Case {
        float money;
        bool buys;
    };
    EventCounter changes(Events::OnMoneyChange);
    for (const Case c : {Case{0, false}, Case{9, false}, Case{10, true}, Case{35, true}}) {
        SCOPED_TRACE(c.money);
        // Each round starts from a closed panel and Power at level 0; without the reset, the level
        // bought in the round with 10 would raise the price to 20 in the next.
        root->Close<MainPanel>();
        DataContral::CurrentWorldData()->Power.Lv = 0;
        MainPanel* main = OpenMain(c.money);
        BaseItemCom* power = main->Power.get();
        EXPECT_EQ(power->ConsumeTxt->text(), "10");
        EXPECT_EQ(power->LvTxt->text(), "0");
        EXPECT_EQ(power->Btn->interactable(), c.buys);
        EXPECT_EQ(power->Show->interactable(), c.buys) << "the price follows the card";
        EXPECT_EQ(power->ADButton->gameObject()->activeSelf(), !c.buys)
            << "the advert is offered only when money cannot buy";

        // Zeroed right before the click, so changes announced while the panel was opening are not
        // counted as the sale.
        changes.count = 0;
        Click(power);
        EXPECT_EQ(power->ItemModel->LV(), c.buys ? 1 : 0);
        EXPECT_FLOAT_EQ(Money(), c.buys ? c.money - 10 : c.money);
        EXPECT_EQ(changes.count, c.buys ? 1 : 0);
        if (c.buys) {
            // The squash is an animation, so it shows a frame after the click and must be fully
            // undone 0.3 s later, leaving the scale at exactly one.
            Frames(1);
            EXPECT_LT(power->transform()->localScale().x, 0.95f) << "the card squashes";
            Seconds(0.3);
            EXPECT_EQ(power->transform()->localScale(), kiln::Vector3(1, 1, 1));
            EXPECT_EQ(power->LvTxt->text(), "1");
            EXPECT_EQ(power->ConsumeTxt->text(), "20");
            EXPECT_EQ(main->MoneyTxt->text(), UIRoot::GetNumStr(c.money - 10));
            // The other card was redrawn with the new balance.
            EXPECT_EQ(main->Speed->Btn->interactable(), c.money - 10 >= 10);
        }
    }
}

// The number of lit pips is the level modulo six: 5 lights five, 6 starts again at none, 19 lights
// one and 20 lights two. The price shown is for the next level, 10 x (level + 1), so level 19
// reads 200 and level 20, the cap, has no next price.
TEST_F(MoneyLoopTest, PipsFillInGroupsOfSixAndTheTopLevelReadsMax) {
    struct Case {
        int lv;
        int lit;
        const char* cost;
    };
    // A balance of 1000 covers the dearest price here, 200, so whether the card can be pressed
    // depends on the level alone.
    MainPanel* main = OpenMain(1000);
    BaseItemCom* speed = main->Speed.get();
    for (const Case c : {Case{0, 0, "10"}, Case{5, 5, "60"}, Case{6, 0, "70"}, Case{7, 1, "80"},
                         Case{19, 1, "200"}, Case{20, 2, "MAX"}}) {
        SCOPED_TRACE(c.lv);
        // The level is written straight into the model, past the purchase path, so the card has to
        // be told to redraw.
        speed->ItemModel->SetLV(c.lv);
        speed->RefreshUI();
        int lit = 0;
        for (kiln::Transform* pip : speed->ShowList->children())
            lit += pip->gameObject()->activeSelf() ? 1 : 0;
        EXPECT_EQ(lit, c.lit);
        EXPECT_EQ(speed->ConsumeTxt->text(), c.cost);
        EXPECT_EQ(speed->Btn->interactable(), c.lv < 20);
    }
    // At the cap nothing sells, for money or for an advert.
    EXPECT_FALSE(speed->Show->interactable());
    EXPECT_FALSE(speed->ADButton->gameObject()->activeSelf());
    Click(speed);
    // Called directly because the advert button is hidden by now: the cap has to hold inside the
    // upgrade itself and not just through disabled controls.
    speed->AddLV(false);
    EXPECT_EQ(speed->ItemModel->LV(), 20);
    EXPECT_FLOAT_EQ(Money(), 1000);
}

// With no money the card cannot sell, so any level gained here comes from the advert. A failed
// advert must leave the offer standing; a rewarded one gives the level and hides the offer for the
// rest period.
TEST_F(MoneyLoopTest, TheAdvertUpgradeGivesOneFreeLevelThenRestsThirtySeconds) {
    MainPanel* main = OpenMain(0);
    BaseItemCom* power = main->Power.get();
    auto* adButton = power->ADButton->gameObject()->GetComponent<ADButton>();
    // A frame lets the advert button settle on its look before it is checked.
    Frames(1);
    EXPECT_TRUE(adButton->Active->gameObject()->activeSelf()) << "adverts are always ready";
    EXPECT_FALSE(adButton->UnActive->gameObject()->activeSelf());

    kiln::LogCapture log;
    // The outcome is scripted before the click, because the click is what starts the advert.
    ads().SetScriptedOutcome(kiln::AdOutcome::NotEarned);
    Click(power->ADButton.get());
    EXPECT_TRUE(log.Contains("KilnText:SendEvent:RewardAD:Adclick:runstrength"));
    Seconds(1);
    EXPECT_EQ(power->ItemModel->LV(), 0) << "no reward, no level";
    EXPECT_TRUE(power->ShowAD);

    ads().SetScriptedOutcome(kiln::AdOutcome::Earned);
    Click(power->ADButton.get());
    Seconds(1);
    EXPECT_EQ(power->ItemModel->LV(), 1);
    EXPECT_FLOAT_EQ(Money(), 0) << "the advert level is free";
    EXPECT_FALSE(power->ShowAD);
    EXPECT_FALSE(power->ADButton->gameObject()->activeSelf()) << "resting";
    Click(power->ADButton.get());  // a stray press while resting
    // Longer than an advert lasts, so a press that had wrongly started one would have shown up as
    // a second level.
    Seconds(1);
    EXPECT_EQ(power->ItemModel->LV(), 1);

    // Counted from the rewarded click, this ends at 1 + 1 + 27 = 29 s. The reward came about 0.5 s
    // after that click, so the rest has run some 28.5 s and still holds; two more seconds carry it
    // past thirty.
    Seconds(27);
    EXPECT_FALSE(power->ShowAD);
    Seconds(2);
    EXPECT_TRUE(power->ShowAD);
    EXPECT_TRUE(power->ADButton->gameObject()->activeSelf());
}

// A purchase must reach the live flames, not just the saved level. With row k worth 100 + k, Power
// at level 1 gives 101 per hit, Speed at level 2 gives an interval of 1 - 0.0006 x 102 = 0.9388,
// and the unbought Length stays at 100 x 0.01 = 1.
TEST_F(MoneyLoopTest, TheRunnersFlamesFollowTheLevelsBought) {
    kiln::GameObject* level = world->CreateGameObject("Level");
    RunPlayer* runner = meltrun::testing::BuildRunner(*world, level->transform());
    {
        kiln::LogCapture quiet;  // no map is built: no frame runs its Start
        level->AddComponent<GameContral>();
    }
    MainPanel* main = OpenMain(100);
    Click(main->Power.get());
    Click(main->Speed.get());
    Click(main->Speed.get());
    const Flamethrower* flame = runner->Flamethrowers[0];
    EXPECT_FLOAT_EQ(flame->oncePower, RowValue(1)) << "Power at level 1";
    EXPECT_FLOAT_EQ(flame->OnceAttTime, 1 - 0.0006f * RowValue(2)) << "Speed at level 2";
    EXPECT_FLOAT_EQ(flame->AttLength, RowValue(0) * 0.01f) << "Length untouched";
    // Speed is bought twice at rising prices, 10 then 20, so 60 is left.
    EXPECT_FLOAT_EQ(Money(), 100 - 10 - 10 - 20);
}

TEST_F(MoneyLoopTest, EachItemAdvertsUnderItsPlacementName) {
    EXPECT_EQ(BaseItemCom::ADPlacement(1), "runstrength");
    EXPECT_EQ(BaseItemCom::ADPlacement(2), "runspeed");
    EXPECT_EQ(BaseItemCom::ADPlacement(3), "runincome");
    // An id with no placement gives an empty name rather than another item's.
    EXPECT_EQ(BaseItemCom::ADPlacement(4), "");
}

TEST_F(MoneyLoopTest, WithoutAnAdvertFacadeTheButtonShowsItsUnavailableLook) {
    MainPanel* main = OpenMain(0);
    Frames(1);
    auto* adButton = main->Power->ADButton->gameObject()->GetComponent<ADButton>();
    EXPECT_TRUE(adButton->Btn->interactable());
    kiln::World::Current()->Destroy(sdk->gameObject());
    // The frame lets the SDK object's destruction take effect; the event is then raised by hand so
    // the button looks at the advert state again.
    Frames(1);
    EvtDispatcher::Trigger(Events::OnRewardADStateChange);
    EXPECT_FALSE(adButton->Btn->interactable());
    EXPECT_FALSE(adButton->Active->gameObject()->activeSelf());
    EXPECT_TRUE(adButton->UnActive->gameObject()->activeSelf());
}

// ---------------------------------------------------------------- bursts and tips

TEST_F(MoneyLoopTest, ABurstFliesFifteenPooledCoinsAndAddsItsAmountOnce) {
    MainPanel* main = OpenMain(0);
    // World positions are read next, so the layout has to be resolved first, or the start point
    // would come from stale places.
    Layout();
    const kiln::Vector3 from = main->Top->position() + kiln::Vector3(0, -600, 0);
    main->CreateObjEffect(from, 40, main->CoinIconTra.get());
    Frames(2);
    kiln::Transform* first = main->Top->Find("MoneyIcon");
    ASSERT_NE(first, nullptr);
    Layout();
    // 150 units of the top bar at most, on their way out.
    EXPECT_LE(glm::distance(first->position(), from), 151 * main->Top->lossyScale().x)
        << "the coins scatter from where the burst starts";
    // Each 20 ms wait ends on a frame: at 60 frames a second the icons leave within 0.55 s.
    Seconds(0.52);
    EXPECT_EQ(IconsUnder(main->Top.get(), "MoneyIcon"), 15u) << "all launched";
    Seconds(0.5);  // 1.05 s
    EXPECT_FLOAT_EQ(Money(), 0) << "not before 15 x 20 ms + 800 ms";
    // About 1.45 s have passed since the burst began, beyond the nominal 1.1 s and the extra that
    // frame-aligned waits add to it.
    Seconds(0.4);
    EXPECT_FLOAT_EQ(Money(), 40);
    // Waits on after the payment to show that no late coin adds the amount again.
    Seconds(1);
    EXPECT_FLOAT_EQ(Money(), 40);
    EXPECT_EQ(IconsUnder(main->Top.get(), "MoneyIcon"), 0u);
    EXPECT_EQ(world->GetService<kiln::ObjectPool>().freeCount("MoneyIcon"), 15u)
        << "the coins went back to the pool";
    // Coins arriving must not leave the counter's icon enlarged or shrunk.
    EXPECT_EQ(main->CoinIconTra->localScale(), kiln::Vector3(1, 1, 1));

    // A second burst reuses them, and a currency burst lands in the currency.
    main->CreateObjEffect(from, 5, main->CoinIconTra.get());
    main->ShowCurrency(from, 3);
    Seconds(2);
    EXPECT_FLOAT_EQ(Money(), 45);
    EXPECT_FLOAT_EQ(DataContral::CurrentWorld()->Currency(), 3);
    EXPECT_EQ(world->GetService<kiln::ObjectPool>().freeCount("MoneyIcon"), 15u);
}

TEST_F(MoneyLoopTest, APayoutIsNeverLost) {
    // Three ways for the usual flight to be missing or cut short; the 40 has to arrive in each of
    // them.
    struct Case {
        const char* what;
        bool onlyBlow;
        bool poolGone;
        bool closeEarly;
    };
    for (const Case c :
         {Case{"only the amount", true, false, false}, Case{"no pool", false, true, false},
          Case{"panel closed in flight", false, false, true}}) {
        SCOPED_TRACE(c.what);
        root->Close<MainPanel>();
        Frames(1);
        MainPanel* main = OpenMain(0);
        if (c.poolGone && VFX::Tra) kiln::World::Current()->Destroy(VFX::Tra->gameObject());
        // Gives a pool destroyed just above a frame to go away before the burst asks for coins.
        Frames(1);
        main->CreateObjEffect(main->transform()->position(), 40, main->CoinIconTra.get(),
                              c.onlyBlow);
        Seconds(0.1);
        if (c.onlyBlow || c.poolGone) {
            EXPECT_EQ(IconsUnder(main->Top.get(), "MoneyIcon"), 0u);
        }
        if (c.closeEarly) {
            // Only about 0.1 s into a burst that pays after 1.1 s, so the money can be there at
            // once only if closing the panel settles it.
            root->Close<MainPanel>();
            EXPECT_FLOAT_EQ(Money(), 40) << "landed as the panel closed";
        }
        // Runs past the time the burst would have landed: a payment made twice would show 80.
        Seconds(2);
        EXPECT_FLOAT_EQ(Money(), 40) << "exactly once";
    }
}

TEST_F(MoneyLoopTest, APayoutInFlightIsSavedWhenTheGameGoesToTheBackgroundOrQuits) {
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit" : "background");
        root->Close<MainPanel>();
        MainPanel* main = OpenMain(0);
        // Writes the zero balance to disk first. The 40 read back below can then come only from
        // the save made on losing focus or quitting, and not from the previous round.
        DataContral::SaveData();
        main->CreateObjEffect(main->transform()->position(), 40, main->CoinIconTra.get());
        // Well short of the landing time, so the amount is still in flight when the notice
        // arrives.
        Seconds(0.2);
        if (quit) {
            world->NotifyQuit();
        } else {
            world->NotifyFocus(false);
        }
        EXPECT_FLOAT_EQ(DataContral::Load<PlayerInfo>()->WorldInfos[0].Money, 40);
        Seconds(2);
        EXPECT_FLOAT_EQ(Money(), 40) << "paid once";
    }
}

// These calls are purely visual: one icon of each kind flies and returns to its pool, while
// neither balance moves. Forty frames, about 0.67 s, are enough for the flight.
TEST_F(MoneyLoopTest, ASingleIconFliesFromThePoolAndAddsNothing) {
    MainPanel* main = OpenMain(0);
    Layout();
    main->ShowMoneyTra(main->Top->position() + kiln::Vector3(0, -400, 0));
    main->ShowCurrencyTra(main->Top->position() + kiln::Vector3(0, -400, 0));
    EXPECT_EQ(IconsUnder(main->Top.get(), "MoneyIcon"), 1u);
    EXPECT_EQ(IconsUnder(main->Top.get(), "CurrencyIcon"), 1u);
    Frames(40);
    EXPECT_EQ(IconsUnder(main->Top.get(), "MoneyIcon"), 0u) << "gone when it lands";
    EXPECT_EQ(world->GetService<kiln::ObjectPool>().freeCount("MoneyIcon"), 1u);
    EXPECT_EQ(world->GetService<kiln::ObjectPool>().freeCount("CurrencyIcon"), 1u);
    EXPECT_EQ(main->CoinIconTra->localScale(), kiln::Vector3(1, 1, 1));
    EXPECT_FLOAT_EQ(Money(), 0);
    EXPECT_FLOAT_EQ(DataContral::CurrentWorld()->Currency(), 0);
}

TEST_F(MoneyLoopTest, ATipShowsTheAmountFromThePool) {
    MainPanel* main = OpenMain(0);
    Layout();
    const kiln::Vector3 at = main->Top->position() + kiln::Vector3(0, -300, 0);
    // Starts a tip and a payout together. The tip is there at once with the shortened amount, 1500
    // as 1.50K, while the money itself arrives with the burst.
    main->ShowMoney(at, 1500, true);
    kiln::Transform* tip = main->Top->Find("UITip");
    ASSERT_NE(tip, nullptr);
    Layout();
    EXPECT_LT(glm::distance(tip->position(), at), 1e-3f) << "where it was asked for";
    EXPECT_EQ(tip->Find("Tip/Text")->gameObject()->GetComponent<kiln::ui::Text>()->text(),
              "$ 1.50K");
    Seconds(2);
    EXPECT_FLOAT_EQ(Money(), 1500);
    EXPECT_EQ(world->GetService<kiln::ObjectPool>().freeCount("UITip"), 1u) << "it returns itself";
}

// ---------------------------------------------------------------- main panel buttons

TEST_F(MoneyLoopTest, MainPanelButtons) {
    MainPanel* main = OpenMain(0);
    kiln::LogCapture log;
    Click(main->SettingBtn.get());
    EXPECT_NE(root->Get<SettingPanel>(), nullptr);
    root->Close<SettingPanel>();

    // Home: index -1 means the first free-mode scene; it does not exist yet.
    Click(main->HomeBtn.get());
    EXPECT_TRUE(log.Contains("no scene \"Play1\""));
    EXPECT_EQ(root->Get<LoadPanel>(), nullptr) << "the player stays in the level";
    EXPECT_TRUE(main->ButtomTra->gameObject()->activeSelf());

    int play3 = 0;
    world->scenes().Register("Play3", [&](kiln::World&) { ++play3; });
    // Scene names count from one, so index 2 asks for Play3. It is registered first, since a
    // missing scene leaves the player where they are.
    DataContral::CurrentWorld()->FreeModel.SetCurrentIndex(2);
    Click(main->HomeBtn.get());
    EXPECT_NE(root->Get<LoadPanel>(), nullptr);
    EXPECT_FALSE(main->ButtomTra->gameObject()->activeSelf());
    EXPECT_FALSE(main->Level->gameObject()->activeSelf());
    // The scene is built on a later frame than the click, so the load panel is already up before
    // it happens.
    Frames(1);
    EXPECT_EQ(play3, 1);
    EXPECT_EQ(root->Get<MainPanel>(), main) << "the main panel stays open";

    EXPECT_FALSE(main->Battle->gameObject()->activeSelf());
    main->ShowBattle();
    Click(main->AttackBtn.get());
    EXPECT_FALSE(main->Battle->gameObject()->activeSelf());

    // The two names read the other way round for this button: ShowTop hides the settings button
    // and HideTop brings it back.
    main->ShowTop();
    EXPECT_FALSE(main->SettingBtn->gameObject()->activeSelf());
    main->HideTop();
    EXPECT_TRUE(main->SettingBtn->gameObject()->activeSelf());
}

// ---------------------------------------------------------------- result panels

TEST_F(MoneyLoopTest, FinishPanelSellsLengthAndIncomeAndGoesOnToTheWinPanel) {
    MainPanel* main = OpenMain(25);
    main->HideButtom();
    FinishPanel* finish = root->Add<FinishPanel>();
    // The fraction is dropped, not rounded, so 25.9 becomes 25.
    finish->SetMoney(25.9f);
    EXPECT_EQ(finish->Money, 25);
    // Compared by address: the cards must work on the current world's own items, or a sale here
    // would change a copy and be lost.
    EXPECT_EQ(finish->Length->ItemModel, &DataContral::CurrentWorld()->Length);
    EXPECT_EQ(finish->Income->ItemModel, &DataContral::CurrentWorld()->Income);
    Click(finish->Income.get());
    EXPECT_EQ(DataContral::CurrentWorld()->Income.LV(), 1);
    EXPECT_FLOAT_EQ(Money(), 15);

    // The reward handed over is the panel's 25, untouched by the 10 just spent on Income.
    Click(finish->GetBtn.get());
    WinPanel* win = root->Get<WinPanel>();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->Money, 25);
    EXPECT_EQ(win->Num->text(), "25");
    Frames(1);
    EXPECT_EQ(root->Get<FinishPanel>(), nullptr);
    EXPECT_EQ(main->Top->gameObject()->GetComponent<kiln::ui::Canvas>()->sortingOrder, 999)
        << "the money counter is lifted above the win panel";
}

TEST_F(MoneyLoopTest, AWinPaysTheRewardTimesTheNeedlesMultiplierThenTheNextLevel) {
    // Angles wrap at 360, so 356 is 4 degrees to the other side and still pays triple, while 355
    // has just left that band and pays 2.5 times. On the positive side the 2.5 band ends between
    // 12.2 and 12.3, and beyond it the reward is 1.5 times.
    struct Case {
        float z;
        float paid;
    };
    for (const Case c :
         {Case{0, 75}, Case{4, 75}, Case{356, 75}, Case{355, 62.5f}, Case{12.2f, 62.5f},
          Case{12.3f, 37.5f}, Case{90, 37.5f}, Case{270, 37.5f}}) {
        SCOPED_TRACE(c.z);
        // Every round ends by moving on a level and loading a scene, so both counters start again
        // from zero.
        DataContral::playerData->Level = 0;
        sceneLoads = 0;
        MainPanel* main = OpenMain(0);
        WinPanel* win = OpenWinAt(c.z);
        Frames(1);
        EXPECT_FLOAT_EQ(win->MultipleMoney, c.paid);
        EXPECT_EQ(win->MultipleNum->text(), UIRoot::GetNumStr(c.paid));

        Click(win->Get.get());
        Click(win->Get.get());  // a second press does nothing
        EXPECT_TRUE(win->IsFinish);
        EXPECT_FALSE(win->Get->interactable());
        // Moves the needle after the press; the amount must stay as it was when the button was
        // clicked.
        win->Point->SetLocalEulerAngles({0, 0, 45});
        Frames(1);
        EXPECT_FLOAT_EQ(win->MultipleMoney, c.paid) << "the multiplier is frozen";
        // One frame plus 1.4 s is about 1.42 s: the burst has paid, but the panel's 1.5 s wait has
        // not ended, so the level is unchanged. The further 0.15 s brings it to about 1.57 s and
        // the level moves on.
        Seconds(1.4);
        EXPECT_FLOAT_EQ(Money(), c.paid) << "the burst has landed";
        EXPECT_EQ(Level(), 0);
        EXPECT_EQ(main->PendingBursts(), 0);
        Seconds(0.15);
        EXPECT_EQ(Level(), 1);
        auto saved = DataContral::Load<PlayerInfo>();
        EXPECT_EQ(saved->Level, 1);
        EXPECT_FLOAT_EQ(saved->WorldInfos[0].Money, c.paid) << "the payout is saved";
        Frames(2);
        EXPECT_EQ(sceneLoads, 1);
        EXPECT_EQ(root->Get<MainPanel>(), nullptr);
        EXPECT_EQ(root->Get<WinPanel>(), nullptr);
        root->Close<LoadPanel>();
    }
}

TEST_F(MoneyLoopTest, TheNextLevelIsReportedToAnalytics) {
    OpenMain(0);
    WinPanel* win = OpenWinAt(0);
    kiln::LogCapture log;
    Click(win->Get.get());
    // Just past the 1.5 s wait; the event carries the new level and must be sent once.
    Seconds(1.6);
    EXPECT_EQ(log.Count("KilnText:SendEvent:level:1"), 1u);
}

TEST_F(MoneyLoopTest, AWinWithNoMainPanelOpenStillPays) {
    FinishPanel* finish = root->Add<FinishPanel>();
    finish->SetMoney(25);
    Click(finish->GetBtn.get());
    WinPanel* win = root->Get<WinPanel>();
    ASSERT_NE(win, nullptr);
    // OpenWinAt is not used because this panel was opened by the finish panel and must keep the
    // reward it was given. The needle at zero pays triple, 25 x 3 = 75.
    win->Point->gameObject()->GetComponent<kiln::TweenAnimation>()->Pause();
    win->Point->SetLocalEulerAngles({0, 0, 0});
    Frames(1);
    Click(win->Get.get());
    EXPECT_FLOAT_EQ(Money(), 75) << "paid at once, there is no counter to fly to";
    Seconds(1.6);
    EXPECT_EQ(Level(), 1);
    EXPECT_FLOAT_EQ(DataContral::Load<PlayerInfo>()->WorldInfos[0].Money, 75);
}

TEST_F(MoneyLoopTest, AWinSavesAPayoutStillInFlight) {
    // Game time can run ahead of real time (a slow device catching up): the 1.5 s of the
    // win panel may end before the burst's real 1.1 s.
    MainPanel* main = OpenMain(0);
    WinPanel* win = OpenWinAt(0);
    Click(win->Get.get());
    // At four times speed, 0.45 s of real time is 1.8 s of game time: the win panel's wait is over
    // while the burst is still flying. The payout has to be in the saved record anyway.
    world->time().timeScale = 4;
    Seconds(0.45);
    EXPECT_EQ(Level(), 1);
    EXPECT_FLOAT_EQ(DataContral::Load<PlayerInfo>()->WorldInfos[0].Money, 75);
    (void)main;
    world->time().timeScale = 1;
}

TEST_F(MoneyLoopTest, TheFailPanelsAdvertSkipsTheLevelOnlyWhenWatched) {
    struct Case {
        const char* what;
        bool watched;
        int level;
    };
    for (const Case c : {Case{"watched", true, 1}, Case{"closed early", false, 0}}) {
        SCOPED_TRACE(c.what);
        DataContral::playerData->Level = 0;
        sceneLoads = 0;
        OpenMain(0);
        FailPanel* fail = root->Add<FailPanel>();
        fail->SetMoney(0);
        kiln::LogCapture log;
        Click(fail->ADButton.get());
        Click(fail->ADButton.get());  // one advert at a time
        EXPECT_EQ(log.Count("RewardAD:Adclick:runskip"), 1u);
        // Two frames let the advert get under way, and closing it then, before its 0.5 s are up,
        // earns nothing.
        if (!c.watched) {
            Frames(2);
            ads().Close();
        }
        Seconds(1);
        EXPECT_EQ(Level(), c.level);
        // The saved level is checked in both cases: a skip must reach the disk, and an unfinished
        // advert must not advance it.
        EXPECT_EQ(DataContral::Load<PlayerInfo>()->Level, c.level);
        EXPECT_EQ(log.Contains("KilnText:SendEvent:level:1"), c.watched);
        EXPECT_EQ(sceneLoads, 1) << "either way the scene reloads";
        EXPECT_EQ(root->Get<FailPanel>(), nullptr);
        EXPECT_FLOAT_EQ(Money(), 0);
        root->Close<LoadPanel>();
    }
}

TEST_F(MoneyLoopTest, SortOrdersStayBelowTheLiftedTopBarHoweverLongTheSession) {
    int highest = 0;
    // The old counter grew by 2 a panel and passed 999 after about 125 such levels.
    for (int level = 0; level < 200; ++level) {
        // Repeats a level's sequence of panels, with the finish panel closed before the win panel
        // opens and the load panel on top before the others close. Orders must be given back as
        // panels close, so 200 rounds climb no higher than one.
        MainPanel* main = root->Add<MainPanel>();
        FinishPanel* finish = root->Add<FinishPanel>();
        highest = std::max({highest, main->currentSortLayer, finish->currentSortLayer});
        root->Close<FinishPanel>();
        WinPanel* win = root->Add<WinPanel>();
        highest = std::max(highest, win->currentSortLayer);
        ASSERT_LT(win->currentSortLayer, MainPanel::kTopLiftedOrder);
        root->Add<LoadPanel>();
        root->Close<MainPanel>();
        root->Close<WinPanel>();
        root->Close<LoadPanel>();
    }
    EXPECT_LE(highest, 6);
}

}  // namespace
}  // namespace meltrun::test
