/*
 * Builds the UI root and its panels from their templates and checks them by inspection and
 * measurement: that lookups log nothing, that the canvases share one UI camera, and that the
 * layout holds on ten portrait sizes. Each test makes its own root through the UiWorld fixture.
 * Positions are compared as screen rectangles, which are read after Layout() has run, with y
 * growing upward from the bottom edge.
 */
#include <gtest/gtest.h>

#include "../models/ModelsTestSupport.h"
#include "TextFit.h"
#include "UiTestWorld.h"
#include "game/ui/BaseItemCom.h"
#include "game/ui/FailPanel.h"
#include "game/ui/FinishPanel.h"
#include "game/ui/LoadPanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UILayer.h"
#include "game/ui/WinPanel.h"
#include "kiln/core/Log.h"
#include "kiln/render/Camera.h"
#include "kiln/ui/Button.h"
#include "kiln/ui/Text.h"

namespace meltrun::test {
namespace {

// Adds nothing to UiWorld; the separate name gives these tests a suite of their own.
class PanelTemplatesTest : public UiWorld {};

TEST_F(PanelTemplatesTest, EveryTemplateBuildsWithTheChildrenItsPanelLooksUp) {
    // The capture starts before the root is built, so a warning or error logged while the root's
    // own template loads counts as well as one from a panel.
    kiln::LogCapture log;
    UIRoot* root = MakeRootFromTemplate();
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->Add<LoadPanel>(), nullptr);
    EXPECT_NE(root->Add<MainPanel>(), nullptr);
    EXPECT_NE(root->Add<FinishPanel>(), nullptr);
    EXPECT_NE(root->Add<FailPanel>(), nullptr);
    EXPECT_NE(root->Add<WinPanel>(), nullptr);
    EXPECT_EQ(log.CountLevel(kiln::LogLevel::Error), 0u);
    EXPECT_EQ(log.CountLevel(kiln::LogLevel::Warning), 0u);
}

TEST_F(PanelTemplatesTest, PanelsAreDrawnThroughTheUICamera) {
    UIRoot* root = MakeRootFromTemplate();
    ASSERT_NE(root, nullptr);
    // The Canvas sits on the object of the root's Root transform, not on the object that holds
    // UIRoot.
    auto* canvas = root->Root->gameObject()->GetComponent<kiln::ui::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->renderMode, kiln::ui::RenderMode::ScreenSpaceCamera);
    EXPECT_EQ(canvas->eventCamera(), root->UICamera.get());
    EXPECT_TRUE(root->UICamera->enabled());
    // Equality, not a bit test: a mask with the UI layer plus another layer would fail here.
    EXPECT_EQ(root->UICamera->cullingMask, LayerMaskOf(kUILayer)) << "it draws nothing else";
    // The clear flags are read after a step both times, because the camera's choice depends on
    // which other cameras exist by then.
    world->Step(0.016);
    EXPECT_EQ(root->UICamera->clearFlags, kiln::CameraClearFlags::SolidColor)
        << "alone, it clears the screen";
    kiln::GameObject* mainCam = world->CreateGameObject("Main Camera");
    // The tag is set before the Camera component is added, so the camera is already marked as the
    // main one when the next step runs.
    mainCam->tag = "MainCamera";
    mainCam->AddComponent<kiln::Camera>();
    world->Step(0.016);
    EXPECT_EQ(root->UICamera->clearFlags, kiln::CameraClearFlags::Depth)
        << "over a scene, it keeps the scene's picture";
    EXPECT_FALSE(root->UICamera->transform()->IsChildOf(root->Root.get()))
        << "the canvas is placed in front of the camera: it must not carry it";
    // A panel carries its own Canvas besides the root's, and both have to name the same camera, or
    // clicks and drawing would use different projections.
    MainPanel* main = root->Add<MainPanel>();
    EXPECT_EQ(main->gameObject()->GetComponent<kiln::ui::Canvas>()->eventCamera(),
              root->UICamera.get());

    // Screen points and the UI plane agree: the screen's centre is the root rect's centre.
    Layout();
    // The point is the middle of a 540 by 960 screen, so a correct conversion gives (0, 0) in root
    // coordinates, within a hundredth of a unit.
    const kiln::Vector2 centre = root->ScreenToUIPos({270, 480});
    EXPECT_NEAR(centre.x, 0, 1e-2);
    EXPECT_NEAR(centre.y, 0, 1e-2);
    // Taken after Layout() has placed the canvas, so the comparison measures drift over three
    // frames and not the first placement.
    const kiln::Vector3 before = root->Root->position();
    world->StepFrames(3, 0.016);
    EXPECT_LT(glm::length(root->Root->position() - before), 1e-3f)
        << "the canvas stays put from frame to frame";
}

// Every panel must read well on every portrait phone, from 3:4 to 9:21: texts fit their rects
// and do not cover each other (the top counters with their widest amounts too), the counters
// stay apart and the buttons stay large and on the screen.
TEST_F(PanelTemplatesTest, PanelsFitEveryPortraitScreen) {
    LoadedGame game;
    const kiln::Vector2 screens[] = {{1080, 1440}, {540, 720},   {1080, 1620}, {540, 960},
                                     {1080, 1920}, {1080, 2160}, {1080, 2340}, {1080, 2400},
                                     {720, 1600},  {1080, 2520}};
    for (const kiln::Vector2& screen : screens) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        // The size is set before the world and root are built, so the templates are laid out for
        // this screen from the start and nothing carries over from the previous size.
        kiln::Screen::SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
        // Replacing the world destroys the previous one together with its root and panels, so
        // pointers from the last pass are dead and each pass fetches its own.
        world = std::make_unique<kiln::World>();
        UIRoot* root = MakeRootFromTemplate();
        // Lays out first, then reports each text problem as a separate non-fatal failure, so one
        // run lists the faults of all screens. The later ScreenRectOf calls rely on the layout
        // done here.
        const auto expectReadable = [&](std::vector<kiln::Transform*> roots, const char* what) {
            Layout();
            for (const std::string& p : TextProblems(roots, screen.x, screen.y))
                ADD_FAILURE() << what << ": " << p;
        };
        // Pixels per design unit for a layout 1080 units wide: a 540-pixel screen gives 0.5, a
        // 720-pixel one about 0.67.
        const float scale = screen.x / 1080.0f;

        // Zero is the shortest text and the large amounts are the wide ones. The last literal is
        // beyond float precision and is stored as 123456792, which does not matter for a width
        // check.
        for (const float money : {0.0f, 999999.0f, 123456789.0f}) {
            game.info().Money = money;
            game.info().Currency = money;
            // Add returns the panel that is already open, so without Close the second and third
            // amounts would be measured on a panel built for the first.
            root->Close<MainPanel>();
            MainPanel* main = root->Add<MainPanel>();
            ASSERT_NE(main, nullptr);
            expectReadable({main->transform()}, main->MoneyTxt->text().c_str());
            const kiln::Rect moneyBox = ScreenRectOf(main->CoinIconTra.get());
            const kiln::Rect currencyBox = ScreenRectOf(main->CurrencyIconTra.get());
            const kiln::Rect setting = ScreenRectOf(main->SettingBtn->transform());
            EXPECT_LE(moneyBox.xMax(), currencyBox.xMin()) << "the counters do not overlap";
            EXPECT_LE(currencyBox.xMax(), setting.xMin());
            EXPECT_LE(setting.xMax(), screen.x);
            // The limit is in real pixels: at 540 wide the design font must be at least 52 units,
            // because 52 * 0.5 = 26.
            EXPECT_GE(main->MoneyTxt->layout().fontSize * scale, 26.0f) << "legible";
        }
        // The panel left open by the last amount, so the vertical checks below run with the
        // longest balance in the counters.
        MainPanel* main = root->Get<MainPanel>();
        const kiln::Rect start = ScreenRectOf(main->StartBtn->transform());
        EXPECT_GE(start.yMin(), 0);
        // With y counted from the bottom, a 1920-pixel-high screen puts the button's upper edge
        // below 768.
        EXPECT_LT(start.yMax(), screen.y * 0.4f) << "the Start button sits at the bottom";
        EXPECT_GE(start.width, screen.x * 0.5f) << "and is large";
        const kiln::Rect level = ScreenRectOf(main->Level.get());
        const kiln::Rect top = ScreenRectOf(main->Top.get());
        const kiln::Rect cards = ScreenRectOf(main->Power->transform());
        const kiln::Rect hint = ScreenRectOf(main->ButtomTra->Find("Hint"));
        // From here the checks chain the sections from the top down: counters, level label, hint,
        // upgrade cards, Start button. Touching edges are allowed, overlap is not.
        EXPECT_LE(level.yMax(), top.yMin());
        EXPECT_LE(hint.yMax(), level.yMin()) << "the bottom section stays below the label";
        EXPECT_LE(cards.yMax(), hint.yMin());
        EXPECT_LE(start.yMax(), cards.yMin());

        // The result panels, with the main panel's top bar above them.
        main->HideButtom();
        main->ShowTop();
        FinishPanel* finish = root->Add<FinishPanel>();
        finish->SetMoney(25);
        // The top bar is passed as a second root, so its texts are checked together with those of
        // the card.
        expectReadable({finish->transform(), main->Top.get()}, "finish");
        const kiln::Rect card = ScreenRectOf(finish->transform()->Find("Root"));
        EXPECT_LE(card.yMax(), level.yMin())
            << "the finish card leaves the counters and the level in sight";
        EXPECT_GE(card.yMin(), 0);
        // Closed before the next result panel opens, so each card is measured without another one
        // on the root.
        root->Close<FinishPanel>();
        WinPanel* win = root->Add<WinPanel>();
        win->SetMoney(25);
        expectReadable({win->transform(), main->Top.get()}, "win");
        EXPECT_LE(ScreenRectOf(win->transform()->Find("Root")).yMax(), level.yMin());
        root->Close<WinPanel>();
        FailPanel* fail = root->Add<FailPanel>();
        fail->SetMoney(0);
        expectReadable({fail->transform(), main->Top.get()}, "fail");
        EXPECT_LE(ScreenRectOf(fail->transform()->Find("Root")).yMax(), level.yMin());
        // 80 design units tall: at least 80 pixels at 1080 wide and 40 at 540.
        EXPECT_GE(ScreenRectOf(fail->Get->transform()).height, 80 * scale) << "a large button";
        root->Close<FailPanel>();
    }
}

}  // namespace
}  // namespace meltrun::test
