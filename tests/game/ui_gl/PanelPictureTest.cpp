// The game's panels drawn for real with OpenGL ES (offscreen) on a small and on a tall
// portrait phone: the texts of every panel fit their rects and do not cover each other, and
// coarse checks that the parts a player must find show where they belong. The frames are kept
// as PNGs in the test output folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../kiln/render_gl/GlTestSupport.h"
#include "../ui/TextFit.h"
#include "game/core/SDKManager.h"
#include "game/core/ToolManager.h"
#include "game/core/VFX.h"
#include "game/data/DataContral.h"
#include "game/ui/FailPanel.h"
#include "game/ui/FinishPanel.h"
#include "game/ui/LoadPanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIRoot.h"
#include "game/ui/UiComponents.h"
#include "game/ui/WinPanel.h"
#include "kiln/assets/Instantiate.h"
#include "kiln/assets/Resources.h"
#include "kiln/render/Camera.h"
#include "kiln/render/RenderPipeline.h"
#include "kiln/storage/SaveStore.h"
#include "kiln/ui/Button.h"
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
        std::string error;
        ASSERT_TRUE(
            DataContral::LoadGameConfigurationsFrom(DataContral::GameConfigurationsPath(), &error))
            << error;
        // The advert facade writes its analytics next to the saves: keep them in the output.
        store_ =
            std::make_unique<kiln::SaveStore>(std::string(TEST_OUTPUT_DIR) + "/panel-pictures");
        DataContral::SetStore(store_.get());
        DataContral::playerData = std::make_unique<PlayerInfo>();
        DataContral::playerData->InitDefault();
        DataContral::Player = std::make_unique<PlayerModel>(DataContral::playerData.get());
    }
    void TearDown() override { DataContral::Reset(); }

    std::unique_ptr<kiln::SaveStore> store_;

    // Draws the frame, keeps it as <name>_<size>.png and checks the texts of `roots`.
    kiln::Picture Shoot(kiln::World& world, const std::string& name,
                        const std::vector<kiln::Transform*>& roots) {
        const Screen screen = GetParam();
        // Buttons fade to their state's tint over 0.1 s.
        world.StepFrames(6, 0.02);
        kiln::Picture picture;
        EXPECT_TRUE(world.GetService<kiln::RenderPipeline>().Capture(picture));
        std::filesystem::create_directories(TEST_OUTPUT_DIR);
        const std::string size = std::to_string(screen.w) + "x" + std::to_string(screen.h);
        EXPECT_TRUE(
            kiln::Screenshot(std::string(TEST_OUTPUT_DIR) + "/" + name + "_" + size + ".png"));
        for (const std::string& problem :
             test::TextProblems(roots, static_cast<float>(screen.w), static_cast<float>(screen.h)))
            ADD_FAILURE() << name << " at " << size << ": " << problem;
        return picture;
    }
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

TEST_P(PanelPictureTest, EveryPanelReadsWell) {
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
    world.CreateGameObject("SDK")->AddComponent<SDKManager>();  // adverts are ready
    kiln::GameObject* pool = world.CreateGameObject("VFX");
    pool->SetActive(false);
    pool->AddComponent<VFX>()->templates = {"MoneyIcon", "CurrencyIcon"};
    pool->SetActive(true);
    kiln::GameObject* rootGo = kiln::Instantiate("UI/UIRoot");
    ASSERT_NE(rootGo, nullptr);
    UIRoot* root = rootGo->GetComponent<UIRoot>();

    MainPanel* main = root->Add<MainPanel>();
    ASSERT_NE(main, nullptr);
    const kiln::Picture fresh = Shoot(world, "main_panel", {main->transform()});
    // The orange Start button at the bottom centre; the yellow coin icon at the top left.
    EXPECT_GT(Share(fresh, 0.4f, 0.06f, 0.6f, 0.12f, 255, 122, 26), 0.5f);
    EXPECT_GT(Share(fresh, 0.0f, 0.85f, 0.3f, 1.0f, 255, 200, 61), 0.02f);

    main->SetMoney(1234567 - DataContral::CurrentWorld()->Money());
    EXPECT_EQ(main->MoneyTxt->text(), "1.23m");
    Shoot(world, "main_panel_rich", {main->transform()});

    main->HideButtom();
    FinishPanel* finish = root->Add<FinishPanel>();
    ASSERT_NE(finish, nullptr);
    finish->SetMoney(25);
    const kiln::Picture finishPic =
        Shoot(world, "finish_panel", {finish->transform(), main->Top.get()});
    // The counters stay in sight above the finish panel's shade.
    EXPECT_GT(Share(finishPic, 0.0f, 0.85f, 0.3f, 1.0f, 255, 200, 61), 0.02f);

    root->Close<FinishPanel>();
    WinPanel* win = root->Add<WinPanel>();
    ASSERT_NE(win, nullptr);
    win->SetMoney(25);
    Shoot(world, "win_panel", {win->transform(), main->Top.get()});
    // The needle swings: a moment later it points elsewhere.
    const float angle = win->Point->localEulerAngles().z;
    world.StepFrames(12, 1.0 / 60);
    EXPECT_NE(win->Point->localEulerAngles().z, angle);
    const kiln::Picture still =
        Shoot(world, "win_panel_later", {win->transform(), main->Top.get()});
    // Get: the coins fly from the button to the counter (their "$" marks cross on the way).
    const float before = DataContral::CurrentWorld()->Money();
    win->GetBtnCB();
    ToolManager::inst()->StopAllActions();  // stay on this level for the pictures that follow
    world.StepFrames(20, 1.0 / 60);
    const kiln::Picture payout = Shoot(world, "win_panel_payout", {});
    EXPECT_GT(Share(payout, 0.0f, 0.2f, 1.0f, 0.85f, 255, 200, 61),
              Share(still, 0.0f, 0.2f, 1.0f, 0.85f, 255, 200, 61) + 0.002f)
        << "coins in flight";
    world.StepFrames(60, 1.0 / 60);
    EXPECT_GT(DataContral::CurrentWorld()->Money(), before);

    root->Close<WinPanel>();
    FailPanel* fail = root->Add<FailPanel>();
    ASSERT_NE(fail, nullptr);
    fail->SetMoney(0);
    const kiln::Picture failPic = Shoot(world, "fail_panel", {fail->transform(), main->Top.get()});
    // The blue advert button and the green retry button.
    EXPECT_GT(Share(failPic, 0.3f, 0.2f, 0.7f, 0.5f, 58, 141, 255), 0.05f);
    EXPECT_GT(Share(failPic, 0.3f, 0.1f, 0.7f, 0.45f, 53, 196, 106), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Portrait, PanelPictureTest,
                         ::testing::Values(Screen{540, 960}, Screen{1080, 2400}));

}  // namespace
}  // namespace meltrun
