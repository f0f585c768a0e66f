#include <gtest/gtest.h>

#include "UiTestWorld.h"
#include "game/ui/FailPanel.h"
#include "game/ui/FinishPanel.h"
#include "game/ui/LoadPanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UILayer.h"
#include "kiln/core/Log.h"
#include "kiln/render/Camera.h"
#include "kiln/ui/Button.h"
#include "kiln/ui/Text.h"

namespace meltrun::test {
namespace {

class PanelTemplatesTest : public UiWorld {};

TEST_F(PanelTemplatesTest, EveryTemplateBuildsWithTheChildrenItsPanelLooksUp) {
    kiln::LogCapture log;
    UIRoot* root = MakeRootFromTemplate();
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->Add<LoadPanel>(), nullptr);
    EXPECT_NE(root->Add<MainPanel>(), nullptr);
    EXPECT_NE(root->Add<FinishPanel>(), nullptr);
    EXPECT_NE(root->Add<FailPanel>(), nullptr);
    EXPECT_EQ(log.CountLevel(kiln::LogLevel::Error), 0u);
    EXPECT_EQ(log.CountLevel(kiln::LogLevel::Warning), 0u);
}

TEST_F(PanelTemplatesTest, PanelsAreDrawnThroughTheUICamera) {
    UIRoot* root = MakeRootFromTemplate();
    ASSERT_NE(root, nullptr);
    auto* canvas = root->Root->gameObject()->GetComponent<kiln::ui::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->renderMode, kiln::ui::RenderMode::ScreenSpaceCamera);
    EXPECT_EQ(canvas->eventCamera(), root->UICamera.get());
    EXPECT_TRUE(root->UICamera->enabled());
    EXPECT_EQ(root->UICamera->cullingMask, LayerMaskOf(kUILayer)) << "it draws nothing else";
    world->Step(0.016);
    EXPECT_EQ(root->UICamera->clearFlags, kiln::CameraClearFlags::SolidColor)
        << "alone, it clears the screen";
    kiln::GameObject* mainCam = world->CreateGameObject("Main Camera");
    mainCam->tag = "MainCamera";
    mainCam->AddComponent<kiln::Camera>();
    world->Step(0.016);
    EXPECT_EQ(root->UICamera->clearFlags, kiln::CameraClearFlags::Depth)
        << "over a scene, it keeps the scene's picture";
    EXPECT_FALSE(root->UICamera->transform()->IsChildOf(root->Root.get()))
        << "the canvas is placed in front of the camera: it must not carry it";
    MainPanel* main = root->Add<MainPanel>();
    EXPECT_EQ(main->gameObject()->GetComponent<kiln::ui::Canvas>()->eventCamera(),
              root->UICamera.get());

    // Screen points and the UI plane agree: the screen's centre is the root rect's centre.
    Layout();
    const kiln::Vector2 centre = root->ScreenToUIPos({270, 480});
    EXPECT_NEAR(centre.x, 0, 1e-2);
    EXPECT_NEAR(centre.y, 0, 1e-2);
    const kiln::Vector3 before = root->Root->position();
    world->StepFrames(3, 0.016);
    EXPECT_LT(glm::length(root->Root->position() - before), 1e-3f)
        << "the canvas stays put from frame to frame";
}

// The HUD must read well on a small and on a full-HD portrait phone.
TEST_F(PanelTemplatesTest, MainPanelLayoutFitsPortraitScreens) {
    for (kiln::Vector2 screen : {kiln::Vector2(540, 960), kiln::Vector2(1080, 1920)}) {
        kiln::Screen::SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
        world = std::make_unique<kiln::World>();
        UIRoot* root = MakeRootFromTemplate();
        MainPanel* main = root->Add<MainPanel>();
        ASSERT_NE(main, nullptr);
        Layout();
        const float scale = screen.x / 1080.0f;

        const kiln::Rect start = ScreenRectOf(main->StartBtn->transform());
        EXPECT_GE(start.xMin(), 0);
        EXPECT_LE(start.xMax(), screen.x);
        EXPECT_GE(start.yMin(), 0);
        EXPECT_LT(start.yMax(), screen.y * 0.4f) << "the Start button sits at the bottom";
        EXPECT_GE(start.width, screen.x * 0.5f) << "and is large";

        const kiln::Rect money = ScreenRectOf(main->MoneyTxt->transform());
        EXPECT_GT(money.yMin(), screen.y * 0.8f) << "the counters sit at the top";
        EXPECT_GE(money.xMin(), 0);
        EXPECT_GE(main->MoneyTxt->fontSize * scale, 40.0f) << "counter text stays legible";
        const kiln::Rect currency = ScreenRectOf(main->CurrencyTxt->transform());
        EXPECT_LE(currency.xMax(), screen.x);
        EXPECT_LE(money.xMax(), currency.xMin()) << "the two counters do not overlap";

        const kiln::Rect level = ScreenRectOf(main->Level.get());
        EXPECT_LT(level.yMax(), money.yMin());
        EXPECT_GT(level.yMin(), start.yMax());
    }
}

}  // namespace
}  // namespace meltrun::test
