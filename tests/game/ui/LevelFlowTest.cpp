// The UI inside a level: going back to the main panel, and the Start button's flow, with the
// real level controller and steering input (no map is built: no frame runs their Start).
#include <gtest/gtest.h>

#include "UiTestWorld.h"
#include "game/core/EvtDispatcher.h"
#include "game/core/GameContral.h"
#include "game/data/DataContral.h"
#include "game/runner/InputManager.h"
#include "game/tutorial/TutorialPanel.h"
#include "game/ui/MainPanel.h"
#include "kiln/assets/ComponentRegistry.h"
#include "kiln/core/Log.h"
#include "kiln/ui/Button.h"
#include "kiln/ui/EventSystem.h"

namespace meltrun::test {
namespace {

// Panels that open above the main panel (a settings page, say).
struct FlowOverlay : BasePanel {
    static constexpr const char* kClassName = "FlowOverlay";
};
struct FlowOther : BasePanel {
    static constexpr const char* kClassName = "FlowOther";
};

class LevelFlowTest : public UiWorld {
  protected:
    void SetUp() override {
        UiWorld::SetUp();
        // Test templates named after these classes' kClassName.
        kiln::Resources::SetAssetRoot(TestPanelDir());
        auto& registry = kiln::ComponentRegistry::Instance();
        registry.Register<FlowOverlay>("FlowOverlay");
        registry.Register<FlowOther>("FlowOther");
        registry.Register<TutorialPanel>("TutorialPanel");
        root = MakeRoot();
        EvtDispatcher::AddListener(
            Events::OnBackMainPanel,
            EvtListener::Keyed(this, 1, [this](const EvtParams&) { ++backs; }));
    }
    void TearDown() override {
        UiWorld::TearDown();
        DataContral::Reset();
    }
    GameContral* MakeLevelController() {
        kiln::LogCapture quiet;  // it has no runner here, and says so
        return world->CreateGameObject("GameContral")->AddComponent<GameContral>();
    }
    // The main panel from the game's own template.
    MainPanel* OpenMainPanel() {
        kiln::Resources::SetAssetRoot(GameAssetDir());
        MainPanel* main = root->Add<MainPanel>();
        kiln::Resources::SetAssetRoot(TestPanelDir());
        return main;
    }

    UIRoot* root = nullptr;
    int backs = 0;
};

TEST_F(LevelFlowTest, ClosingTheLastPanelAboveTheMainPanelGoesBack) {
    MakeLevelController();
    OpenMainPanel();
    root->Add<FlowOverlay>();
    EXPECT_FALSE(root->ChackIsMainPanel());
    kiln::LogCapture log;
    root->Close<FlowOverlay>();
    EXPECT_EQ(backs, 1);
    EXPECT_TRUE(log.Contains("Back!"));

    // Closing the main panel itself leaves nothing open: no going back.
    root->Close<MainPanel>();
    EXPECT_EQ(backs, 1);
}

TEST_F(LevelFlowTest, TheTutorialAboveTheMainPanelStillCountsAsBack) {
    MakeLevelController();
    OpenMainPanel();
    root->Add<TutorialPanel>();
    EXPECT_TRUE(root->ChackIsMainPanel());
    root->Add<FlowOverlay>();
    root->Close<FlowOverlay>();
    EXPECT_EQ(backs, 1) << "[MainPanel, TutorialPanel] is back at the main panel";

    // Two panels whose second is not the tutorial are not.
    root->Close<TutorialPanel>();
    EXPECT_EQ(backs, 2);
    root->Add<FlowOverlay>();
    root->Add<FlowOther>();
    root->Close<FlowOther>();
    EXPECT_EQ(backs, 2);
}

TEST_F(LevelFlowTest, WithoutALevelControllerNothingIsTheMainPanel) {
    OpenMainPanel();
    EXPECT_FALSE(root->ChackIsMainPanel());
    root->Add<FlowOverlay>();
    root->Close<FlowOverlay>();
    EXPECT_EQ(backs, 0);
}

TEST_F(LevelFlowTest, StartEnablesSteeringAndStartsTheRun) {
    DataContral::playerData = std::make_unique<PlayerInfo>();
    DataContral::playerData->InitDefault();
    DataContral::Player = std::make_unique<PlayerModel>(DataContral::playerData.get());
    GameContral* level = MakeLevelController();
    level->PlayTime = 7;
    auto* input = world->CreateGameObject("InputManager")->AddComponent<InputManager>();
    MainPanel* main = OpenMainPanel();
    ASSERT_NE(main, nullptr);

    auto* events = kiln::ui::EventSystem::current();
    events->readsInput = false;
    EXPECT_TRUE(events->ExecuteClick(main->StartBtn->gameObject()));
    EXPECT_FALSE(main->ButtomTra->gameObject()->activeSelf());
    EXPECT_TRUE(input->IsReady);
    EXPECT_EQ(level->PlayTime, 0) << "StartPlay ran";
}

TEST_F(LevelFlowTest, StartWithoutALevelIsReportedNotFatal) {
    MainPanel* main = OpenMainPanel();
    kiln::LogCapture log;
    main->StartBtnCB();
    EXPECT_TRUE(log.Contains("without a level controller"));
    EXPECT_TRUE(log.Contains("without an InputManager"));
}

}  // namespace
}  // namespace meltrun::test
