// The game's panels drawn for real with OpenGL ES (offscreen): coarse checks that the parts a
// player must read show where they belong, on a small and a full-HD portrait screen. The
// frames are kept as PNGs in the test output folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../kiln/render_gl/GlTestSupport.h"
#include "game/data/DataContral.h"
#include "game/ui/FinishPanel.h"
#include "game/ui/LoadPanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIRoot.h"
#include "game/ui/UiComponents.h"
#include "kiln/assets/Instantiate.h"
#include "kiln/assets/Resources.h"
#include "kiln/render/Camera.h"
#include "kiln/render/RenderPipeline.h"
#include "kiln/ui/UIRenderer.h"

namespace meltrun {
namespace {

struct Screen {
    int w, h;
};

class PanelPictureTest : public ::testing::TestWithParam<Screen> {
  protected:
    void SetUp() override {
        kiln::Resources::SetAssetRoot(std::string(TEST_DATA_DIR) + "/../../assets");
        RegisterUiComponents();
        DataContral::playerData = std::make_unique<PlayerInfo>();
        DataContral::playerData->InitDefault();
        DataContral::Player = std::make_unique<PlayerModel>(DataContral::playerData.get());
    }
    void TearDown() override { DataContral::Reset(); }
};

// Share of the pixels in a box (fractions of the picture, from the bottom-left) close to a
// colour.
float Share(const kiln::Picture& img, float x0, float y0, float x1, float y1, int r, int g, int b) {
    int hits = 0, all = 0;
    for (int y = static_cast<int>(y0 * img.height); y < static_cast<int>(y1 * img.height); ++y)
        for (int x = static_cast<int>(x0 * img.width); x < static_cast<int>(x1 * img.width); ++x) {
            const uint8_t* p = img.PixelFromBottom(x, y);
            ++all;
            if (std::abs(p[0] - r) < 30 && std::abs(p[1] - g) < 30 && std::abs(p[2] - b) < 30)
                ++hits;
        }
    return all ? static_cast<float>(hits) / static_cast<float>(all) : 0;
}

TEST_P(PanelPictureTest, MainAndLoadingPanelsReadWell) {
    const Screen screen = GetParam();
    std::string why;
    auto window = gltest::OpenWindow(screen.w, screen.h, &why);
    if (!window) GTEST_SKIP() << "no OpenGL ES context: " << why;
    kiln::World world;
    kiln::GameObject* camGo = world.CreateGameObject("Main Camera");
    camGo->tag = "MainCamera";
    auto* cam = camGo->AddComponent<kiln::Camera>();
    cam->backgroundColor = kiln::Color(0.35f, 0.55f, 0.75f, 1);
    world.GetService<kiln::ui::UIRenderer>();
    kiln::GameObject* rootGo = kiln::Instantiate("UI/UIRoot");
    ASSERT_NE(rootGo, nullptr);
    UIRoot* root = rootGo->GetComponent<UIRoot>();
    std::filesystem::create_directories(TEST_OUTPUT_DIR);
    const std::string size = std::to_string(screen.w) + "x" + std::to_string(screen.h);

    root->Add<MainPanel>();
    world.Step(0.02);
    kiln::Picture main;
    ASSERT_TRUE(world.GetService<kiln::RenderPipeline>().Capture(main));
    EXPECT_TRUE(kiln::Screenshot(std::string(TEST_OUTPUT_DIR) + "/main_panel_" + size + ".png"));
    // The orange Start button fills the bottom centre; the yellow coin icon sits top left.
    EXPECT_GT(Share(main, 0.4f, 0.12f, 0.6f, 0.2f, 255, 122, 26), 0.5f);
    EXPECT_GT(Share(main, 0.0f, 0.85f, 0.3f, 1.0f, 255, 200, 61), 0.02f);

    root->Add<LoadPanel>();
    world.Step(0.02);
    kiln::Picture load;
    ASSERT_TRUE(world.GetService<kiln::RenderPipeline>().Capture(load));
    EXPECT_TRUE(kiln::Screenshot(std::string(TEST_OUTPUT_DIR) + "/load_panel_" + size + ".png"));
    // The loading screen covers the main panel: dark everywhere, with the orange title.
    EXPECT_GT(Share(load, 0.0f, 0.0f, 1.0f, 0.1f, 20, 25, 38), 0.9f);
    EXPECT_GT(Share(load, 0.1f, 0.6f, 0.9f, 0.72f, 255, 138, 42), 0.05f);

    root->Close<LoadPanel>();
    root->Add<FinishPanel>()->SetMoney(25);
    world.Step(0.02);
    kiln::Picture finish;
    ASSERT_TRUE(world.GetService<kiln::RenderPipeline>().Capture(finish));
    EXPECT_TRUE(kiln::Screenshot(std::string(TEST_OUTPUT_DIR) + "/finish_panel_" + size + ".png"));
    // The green Next button below the centre of the result card.
    EXPECT_GT(Share(finish, 0.4f, 0.3f, 0.6f, 0.34f, 53, 196, 106), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Portrait, PanelPictureTest,
                         ::testing::Values(Screen{540, 960}, Screen{1080, 1920}));

}  // namespace
}  // namespace meltrun
