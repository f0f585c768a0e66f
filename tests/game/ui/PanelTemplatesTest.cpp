#include <gtest/gtest.h>

#include "UiTestWorld.h"
#include "game/ui/FailPanel.h"
#include "game/ui/FinishPanel.h"
#include "game/ui/LoadPanel.h"
#include "game/ui/MainPanel.h"
#include "kiln/core/Log.h"
#include "kiln/ui/Button.h"
#include "kiln/ui/Text.h"

namespace meltrun::test {
namespace {

class PanelTemplatesTest : public UiWorld {};

// Screen rect of a UI object (overlay canvases live in screen pixels).
kiln::Rect ScreenRect(kiln::Transform* t) {
    auto* rt = dynamic_cast<kiln::ui::RectTransform*>(t);
    kiln::Vector3 c[4];
    rt->GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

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

        const kiln::Rect start = ScreenRect(main->StartBtn->transform());
        EXPECT_GE(start.xMin(), 0);
        EXPECT_LE(start.xMax(), screen.x);
        EXPECT_GE(start.yMin(), 0);
        EXPECT_LT(start.yMax(), screen.y * 0.4f) << "the Start button sits at the bottom";
        EXPECT_GE(start.width, screen.x * 0.5f) << "and is large";

        const kiln::Rect money = ScreenRect(main->MoneyTxt->transform());
        EXPECT_GT(money.yMin(), screen.y * 0.8f) << "the counters sit at the top";
        EXPECT_GE(money.xMin(), 0);
        EXPECT_GE(main->MoneyTxt->fontSize * scale, 40.0f) << "counter text stays legible";
        const kiln::Rect currency = ScreenRect(main->CurrencyTxt->transform());
        EXPECT_LE(currency.xMax(), screen.x);
        EXPECT_LE(money.xMax(), currency.xMin()) << "the two counters do not overlap";

        const kiln::Rect level = ScreenRect(main->Level.get());
        EXPECT_LT(level.yMax(), money.yMin());
        EXPECT_GT(level.yMin(), start.yMax());
    }
}

}  // namespace
}  // namespace meltrun::test
