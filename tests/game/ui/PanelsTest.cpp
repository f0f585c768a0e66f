/*
 * Runs the loading, main, fail and save-notice panels on the game's real root and checks what they
 * show, when they close and what they write to the player record. The fixture fills DataContral's
 * static state before it builds the root, since panels read balances and tables from there. Time
 * moves when a test steps the world, so timers are checked by counting frames of 1/60 s. Scene
 * changes are replaced by a counter.
 */
#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "../models/ModelsTestSupport.h"
#include "UiTestWorld.h"
#include "game/core/EvtDispatcher.h"
#include "game/core/GameSupport.h"
#include "game/core/ToolManager.h"
#include "game/data/DataContral.h"
#include "game/ui/FailPanel.h"
#include "game/ui/FinishPanel.h"
#include "game/ui/LoadPanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/SaveNoticePanel.h"
#include "kiln/core/Log.h"
#include "kiln/storage/SaveStore.h"
#include "kiln/ui/Button.h"
#include "kiln/ui/Canvas.h"
#include "kiln/ui/EventSystem.h"
#include "kiln/ui/Image.h"
#include "kiln/ui/Text.h"

namespace meltrun::test {
namespace {

// The game's own templates on the game's own root, with a fresh player record.
class PanelsTest : public UiWorld {
  protected:
    void SetUp() override {
        UiWorld::SetUp();
        // Tests run in parallel processes: each gets a folder of its own.
        const std::string saves = std::string(TEST_OUTPUT_DIR) + "/ui-panels-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears files left by an earlier run of the same test, so the record below is the
        // starting state.
        std::filesystem::remove_all(saves);
        store_ = std::make_unique<kiln::SaveStore>(saves);
        DataContral::SetStore(store_.get());
        // The order matters: PlayerModel is given a raw pointer to this record, so the record has
        // to exist first and must not be replaced while the model is in use.
        DataContral::playerData = std::make_unique<PlayerInfo>();
        DataContral::playerData->InitDefault();
        // Tests compare absolute amounts, such as 50 after adding 50, so the balance starts from a
        // known zero.
        DataContral::playerData->WorldInfos[0].Money = 0;
        DataContral::Player = std::make_unique<PlayerModel>(DataContral::playerData.get());
        DataContral::gameData = std::make_unique<GameData>();
        DataContral::gameData->InitDefault();
        DataContral::SetExcleData(ItemTables(21));  // the main panel's upgrade cards read them
        // Stands in for the real scene: a request to load it just raises the counter, which lets a
        // test see that a replay asked for one load.
        world->scenes().Register("LoadScene", [this](kiln::World&) { ++sceneLoads; });
        root = MakeRootFromTemplate();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so tests use root without
        // checking it.
        ASSERT_NE(root, nullptr);
    }
    // Goes in the reverse order of SetUp: the world first, then the static data. DataContral
    // outlives the fixture, so without Reset the next test in the process would start with this
    // one's state.
    void TearDown() override {
        UiWorld::TearDown();
        DataContral::Reset();
    }
    float Money() const { return DataContral::playerData->WorldInfos[0].Money; }
    // Starts counting an event from this call on. The listener keeps a pointer into counts_, which
    // stays valid when other events are added because std::map does not move its elements. The
    // return value is always 0; read the count with Raised.
    int Count(Events evt) {
        int* n = &counts_[static_cast<int>(evt)];
        EvtDispatcher::AddListener(
            evt, EvtListener::Keyed(this, static_cast<int>(evt), [n](const EvtParams&) { ++*n; }));
        return 0;
    }
    // An event that was not counted reads as 0, since operator[] creates a zero entry.
    int Raised(Events evt) { return counts_[static_cast<int>(evt)]; }
    // At the default step six frames are 0.1 s and sixty are one second.
    void Frames(int n, double dt = 1.0 / 60) { world->StepFrames(n, dt); }

    UIRoot* root = nullptr;
    int sceneLoads = 0;

  private:
    std::unique_ptr<kiln::SaveStore> store_;
    std::map<int, int> counts_;
};

// ---- LoadPanel

TEST_F(PanelsTest, LoadPanelCoversEverythingAndAnimatesOnGameTime) {
    LoadPanel* load = root->Add<LoadPanel>();
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->currentSortLayer, LoadPanel::kSortLayer);
    // One above the 999 that ShowTop gives the main panel's top bar, so the loading screen covers
    // that too.
    EXPECT_EQ(load->gameObject()->GetComponent<kiln::ui::Canvas>()->sortingOrder, 1000);
    EXPECT_EQ(root->currentUILayer, 2) << "the counter moved before Init fixed the layer";

    const std::string templateText = load->text->text();
    // The text changes about every 0.3 s. The checks fall at 0.29 s (no change yet), 0.31 s
    // (first), 0.93 s (third, two dots) and 1.55 s (fifth, back to no dots).
    world->Step(0.29);
    EXPECT_EQ(load->text->text(), templateText)
        << "the template's text shows until the first change";
    EXPECT_EQ(load->VTxt->text(), "V 0.1.0");
    world->Step(0.02);  // 0.31 s
    EXPECT_EQ(load->text->text(), "LOADING");
    world->Step(0.31);
    world->Step(0.31);
    EXPECT_EQ(load->text->text(), "LOADING..");
    world->Step(0.31);
    world->Step(0.31);
    EXPECT_EQ(load->text->text(), "LOADING") << "the fifth change starts over";

    // At scale 0 a step of 0.5 s, longer than one interval, must not advance the count of changes.
    kiln::Time::SetTimeScale(0);
    world->Step(0.5);
    EXPECT_EQ(load->num, 5) << "frozen with the game's time";
    // The scale is set through a static call, so it is put back for whatever runs next.
    kiln::Time::SetTimeScale(1);
}

TEST_F(PanelsTest, LoadPanelClosesItselfAfterShowsTimeThenCallsBack) {
    int called = 0;
    LoadPanel* load = root->Add<LoadPanel>();
    load->Show(1, [&] { ++called; });
    Frames(55);  // 0.92 s
    EXPECT_EQ(root->Get<LoadPanel>(), load);
    EXPECT_EQ(called, 0);
    // 65 frames in total, about 1.08 s, so the one-second timer has run out.
    Frames(10);
    EXPECT_EQ(root->Get<LoadPanel>(), nullptr);
    EXPECT_EQ(called, 1);
    // Two more seconds show that the callback is one-shot.
    Frames(120);
    EXPECT_EQ(called, 1);
}

TEST_F(PanelsTest, AnotherShowReplacesTheTimerAndAnOldTimerSparesANewPanel) {
    LoadPanel* load = root->Add<LoadPanel>();
    load->Show(0.5f);
    Frames(15);
    // Adding a panel that is already open returns the same object instead of a second copy.
    EXPECT_EQ(root->Add<LoadPanel>(), load);
    load->Show(1);  // the callers' pattern: open, change scene, Show(1)
    // 0.92 s since the first Show and 0.67 s since the second: the 0.5 s timer would have fired by
    // now, the one-second timer not yet.
    Frames(40);     // past the first timer
    EXPECT_EQ(root->Get<LoadPanel>(), load);
    // Now 1.08 s after the second Show, so the replacing timer has closed the panel.
    Frames(25);
    EXPECT_EQ(root->Get<LoadPanel>(), nullptr);

    // A timer of a closed loading panel does not close the next one.
    LoadPanel* first = root->Add<LoadPanel>();
    first->Show(0.5f);
    root->Close<LoadPanel>();
    Frames(1);
    // The second panel has no timer of its own. The 40 frames reach past the first one's 0.5 s, so
    // if it disappeared, the old timer would be the cause.
    LoadPanel* second = root->Add<LoadPanel>();
    Frames(40);
    EXPECT_EQ(root->Get<LoadPanel>(), second);
}

TEST_F(PanelsTest, LoadPanelErrorStaysOnScreen) {
    LoadPanel* load = root->Add<LoadPanel>();
    load->Show(1);
    // The error arrives while the one-second timer is pending and has to cancel its effect: after
    // two seconds the panel is still there.
    load->ShowError("GameConfigurations.bin: cannot be read");
    Frames(120);
    ASSERT_EQ(root->Get<LoadPanel>(), load);
    EXPECT_TRUE(load->HasError());
    kiln::Transform* error = load->transform()->Find("Error");
    EXPECT_TRUE(error->gameObject()->activeSelf());
    EXPECT_EQ(error->gameObject()->GetComponent<kiln::ui::Text>()->text(),
              "GameConfigurations.bin: cannot be read");
    EXPECT_EQ(load->text->text(), "ERROR");
    load->Show(1);
    Frames(120);
    EXPECT_EQ(root->Get<LoadPanel>(), load) << "a later Show does not hide the reason";
}

// ---- MainPanel

TEST_F(PanelsTest, MainPanelShowsTheBalancesAndTheLevel) {
    // The balances are written before the panel opens, because it takes its texts from the record
    // at that moment. 1500 is shortened to 1.50K, while 7 is shown as it is.
    DataContral::playerData->WorldInfos[0].Money = 1500;
    DataContral::playerData->WorldInfos[0].Currency = 7;
    MainPanel* main = root->Add<MainPanel>();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->MoneyTxt->text(), "1.50K");
    EXPECT_EQ(main->CurrencyTxt->text(), "7");
    // The record counts levels from 0 and the label from 1, so the default level 0 reads "level
    // 1".
    EXPECT_EQ(main->Level->gameObject()->GetComponent<kiln::ui::Text>()->text(), "level 1");
    EXPECT_FALSE(main->CutProgress->gameObject()->activeSelf());
    EXPECT_TRUE(main->ButtomTra->gameObject()->activeSelf());
}

TEST_F(PanelsTest, SetMoneyAddsOrSubtractsAndTellsTheCards) {
    MainPanel* main = root->Add<MainPanel>();
    Count(Events::OnMoneyChange);
    Count(Events::OnCurrencyChange);
    // The argument is a change, not a new balance: 0 + 50 = 50, then 50 - 20 = 30. Each call
    // updates the record and the label and raises one money event, leaving the currency event
    // alone.
    main->SetMoney(50);
    EXPECT_EQ(Money(), 50);
    EXPECT_EQ(main->MoneyTxt->text(), "50");
    main->SetMoney(-20);
    EXPECT_EQ(Money(), 30);
    EXPECT_EQ(main->MoneyTxt->text(), "30");
    EXPECT_EQ(Raised(Events::OnMoneyChange), 2);
    EXPECT_EQ(Raised(Events::OnCurrencyChange), 0);

    main->SetCurrency(3);
    EXPECT_EQ(DataContral::playerData->WorldInfos[0].Currency, 3);
    EXPECT_EQ(main->CurrencyTxt->text(), "3");
    EXPECT_EQ(Raised(Events::OnCurrencyChange), 1);
}

TEST_F(PanelsTest, SetMoneyWithoutARecordChangesNothing) {
    MainPanel* main = root->Add<MainPanel>();
    // The model goes away while the panel stays open. SetMoney must then log one error and stop
    // before it raises the event, or listeners would react to a change that did not happen.
    DataContral::Player.reset();
    Count(Events::OnMoneyChange);
    kiln::LogCapture log;
    main->SetMoney(10);
    EXPECT_EQ(log.CountLevel(kiln::LogLevel::Error), 1u);
    EXPECT_EQ(Raised(Events::OnMoneyChange), 0);
}

TEST_F(PanelsTest, StartHidesTheBottomSection) {
    MainPanel* main = root->Add<MainPanel>();
    auto* events = kiln::ui::EventSystem::current();
    // Stops the event system from reading real input, so the clicks below are the ones it handles.
    events->readsInput = false;
    // A tap on the button's place on the screen finds it through the panel's raycaster.
    Layout();
    const kiln::Rect start = ScreenRectOf(main->StartBtn->transform());
    const kiln::Vector2 centre = start.center();
    // Same x as the button but half way up the screen, so the miss is due to the height alone.
    events->Click({centre.x, kiln::Screen::height() * 0.5f});
    EXPECT_TRUE(main->ButtomTra->gameObject()->activeSelf()) << "a tap elsewhere does nothing";
    events->Click(centre);
    EXPECT_FALSE(main->ButtomTra->gameObject()->activeSelf());
}

TEST_F(PanelsTest, TopBarSortOrders) {
    MainPanel* main = root->Add<MainPanel>();
    auto* top = main->Top->gameObject()->GetComponent<kiln::ui::Canvas>();
    ASSERT_NE(top, nullptr);
    // Three frames are 0.05 s and five more make 0.13 s, on either side of the 0.1 s delay after
    // which the top bar gets its order.
    Frames(3);
    EXPECT_NE(top->sortingOrder, main->currentSortLayer + 1) << "not before 0.1 s";
    Frames(5);
    EXPECT_EQ(top->sortingOrder, main->currentSortLayer + 1);
    main->ShowTop();
    EXPECT_EQ(top->sortingOrder, 999);
    main->HideTop();
    // HideTop goes back to the panel's own layer, not to the layer plus one that was set after
    // opening.
    EXPECT_EQ(top->sortingOrder, main->currentSortLayer);
}

TEST_F(PanelsTest, CutProgressShowsAndHides) {
    MainPanel* main = root->Add<MainPanel>();
    main->ChangeCutState(true);
    EXPECT_TRUE(main->CutProgress->gameObject()->activeSelf());
    main->ChangeCutState(false);
    EXPECT_FALSE(main->CutProgress->gameObject()->activeSelf());
}

// ---- Result panels

TEST_F(PanelsTest, FailPanelShowsTheAmountAndReplaysTheSameLevel) {
    // The main panel has to be open first, because the fail panel raises that panel's top bar as
    // it opens.
    MainPanel* main = root->Add<MainPanel>();
    FailPanel* fail = root->Add<FailPanel>();
    EXPECT_EQ(main->Top->gameObject()->GetComponent<kiln::ui::Canvas>()->sortingOrder, 999)
        << "the money counter is lifted above the result";
    fail->SetMoney(0);
    EXPECT_EQ(fail->Num->text(), "0");

    auto* events = kiln::ui::EventSystem::current();
    events->readsInput = false;
    // The click is sent to the object itself, so no layout or screen position is needed here.
    events->ExecuteClick(fail->Get->gameObject());
    Frames(2);
    EXPECT_EQ(root->Get<FailPanel>(), nullptr);
    EXPECT_EQ(root->Get<MainPanel>(), nullptr);
    EXPECT_EQ(sceneLoads, 1);
    // A replay keeps the level index, and collecting an amount of 0 leaves the balance at 0.
    EXPECT_EQ(DataContral::playerData->Level, 0);
    EXPECT_EQ(Money(), 0);
}

// ---- SaveNoticePanel

// When saving stops working the player is told on screen, once for each new reason.
TEST_F(PanelsTest, SaveNoticeTellsThePlayerWhenProgressIsNotSaved) {
    // Nothing in this test opens the notice directly; it appears by itself in the frames that
    // follow a saving problem.
    world->CreateGameObject("GameSupport")->AddComponent<GameSupport>();
    Frames(2);
    EXPECT_EQ(root->Get<SaveNoticePanel>(), nullptr) << "nothing to say while saving works";

    kiln::SaveStore readOnly(std::string(TEST_OUTPUT_DIR) + "/ui-panels-read-only");
    readOnly.SetReadOnly("progress is not saved: another copy of the game is using the folder");
    // Swapping the store while the game runs imitates saving that breaks in mid-session; one frame
    // is enough for the notice to open.
    DataContral::SetStore(&readOnly);
    Frames(1);
    SaveNoticePanel* notice = root->Get<SaveNoticePanel>();
    ASSERT_NE(notice, nullptr);
    ASSERT_TRUE(notice->Reason);
    EXPECT_NE(notice->Reason->text().find("another copy of the game"), std::string::npos);

    auto* events = kiln::ui::EventSystem::current();
    events->readsInput = false;
    ASSERT_TRUE(notice->CloseBtn);
    events->ExecuteClick(notice->CloseBtn->gameObject());
    Frames(2);
    EXPECT_EQ(root->Get<SaveNoticePanel>(), nullptr)
        << "closed, and not reopened for the same reason";

    readOnly.SetReadOnly("");
    // A NaN balance makes SaveData return false, which gives a reason different from the one the
    // player has already closed.
    DataContral::playerData->WorldInfos[0].Money = std::nanf("");
    EXPECT_FALSE(DataContral::SaveData());  // a new reason: this record cannot be written
    Frames(1);
    EXPECT_NE(root->Get<SaveNoticePanel>(), nullptr);
    // readOnly is a local and dies at the end of this body, before TearDown runs, so DataContral
    // must let go of the pointer here.
    DataContral::SetStore(nullptr);
}

}  // namespace
}  // namespace meltrun::test
