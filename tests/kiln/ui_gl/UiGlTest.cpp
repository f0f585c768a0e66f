// The UI drawn for real with OpenGL ES (offscreen, no X server): coarse colour checks of a
// known frame, and the frame kept as a PNG in the test output folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "../render_gl/GlTestSupport.h"
#include "kiln/render/Camera.h"
#include "kiln/render/RenderPipeline.h"
#include "kiln/ui/Canvas.h"
#include "kiln/ui/Image.h"
#include "kiln/ui/RectTransform.h"
#include "kiln/ui/Text.h"
#include "kiln/ui/UIRenderer.h"

using namespace kiln;
using namespace kiln::ui;

namespace {

ui::Image* Box(Transform* parent, Vector2 min, Vector2 max, Color c) {
    GameObject* go = CreateUIObject("box", parent);
    RectTransform* rt = MakeRectTransform(go);
    rt->SetAnchors(min, max);
    rt->SetSizeDelta({0, 0});
    auto* img = go->AddComponent<ui::Image>();
    img->SetColor(c);
    return img;
}

}  // namespace

TEST(UiGl, OverlayAndWorldSpaceCanvasesDraw) {
    std::string why;
    auto window = gltest::OpenWindow(200, 300, &why);
    if (!window) GTEST_SKIP() << "no OpenGL ES context: " << why;
    World world;
    GameObject* camGo = world.CreateGameObject("Main Camera");
    camGo->tag = "MainCamera";
    camGo->transform()->SetPosition({0, 0, -10});
    auto* cam = camGo->AddComponent<Camera>();
    cam->backgroundColor = Color(0, 0, 1);

    // Overlay: red left half of the bottom third, a half-filled radial green in the top-right
    // quarter, and white text across the middle.
    GameObject* canvasGo = CreateUIObject("Canvas");
    canvasGo->AddComponent<Canvas>();
    Box(canvasGo->transform(), {0, 0}, {0.5f, 1.0f / 3}, Color::Red());
    ui::Image* dial = Box(canvasGo->transform(), {0.5f, 0.5f}, {1, 1}, Color::Green());
    dial->SetType(ImageType::Filled);
    dial->SetFillMethod(FillMethod::Radial360);
    dial->SetFillOrigin(FillOrigin::Top);
    dial->SetFillAmount(0.5f);  // clockwise from the top: the right half of the quarter
    GameObject* label = CreateUIObject("label", canvasGo->transform());
    RectTransform* lrt = MakeRectTransform(label);
    lrt->SetAnchors({0, 0.4f}, {1, 0.55f});
    lrt->SetSizeDelta({0, 0});
    auto* text = label->AddComponent<Text>();
    text->SetText("MMMMMMMM");
    text->SetFontSize(28);
    text->SetColor(Color::White());
    text->SetAlignment(TextAnchor::MiddleCenter);

    // World space: a yellow sign at the origin, 2 x 2 units, seen by the main camera.
    GameObject* signGo = CreateUIObject("Sign");
    auto* sign = signGo->AddComponent<Canvas>();
    sign->renderMode = RenderMode::WorldSpace;
    sign->rectTransform()->SetSizeDelta({200, 200});
    sign->rectTransform()->SetLocalScale({0.01f, 0.01f, 0.01f});
    Box(signGo->transform(), {0, 0}, {1, 1}, Color::Yellow());

    world.Step(0.02);
    kiln::Picture img;
    ASSERT_TRUE(world.GetService<RenderPipeline>().Capture(img));
    const auto red = gltest::Mean(img, 10, 10, 60, 60);
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.g + red.b, 40);
    const auto background = gltest::Mean(img, 110, 10, 60, 60);
    EXPECT_GT(background.b, 200);
    EXPECT_LT(background.r, 30);
    const auto dialRight = gltest::Mean(img, 160, 230, 30, 30);
    EXPECT_GT(dialRight.g, 200);
    EXPECT_LT(dialRight.r, 40);
    const auto dialLeft = gltest::Mean(img, 108, 250, 20, 20);
    EXPECT_LT(dialLeft.g, 40) << "not filled yet";
    // The sign: at distance 10 with a 60 degree view, 2 units is about 35 pixels of 300.
    const auto yellow = gltest::Mean(img, 85, 167, 10, 5);  // above the text band
    EXPECT_GT(yellow.r, 200);
    EXPECT_GT(yellow.g, 200);
    EXPECT_LT(yellow.b, 40);
    // Text: some pixels of the label's band are white.
    int white = 0;
    for (int y = 120; y < 165; ++y)
        for (int x = 0; x < 200; ++x) {
            const uint8_t* p = img.PixelFromBottom(x, y);
            if (p[0] > 220 && p[1] > 220 && p[2] > 220) ++white;
        }
    EXPECT_GT(white, 100);
    EXPECT_EQ(world.GetService<UIRenderer>().lastDrawCalls(), 3)
        << "red and dial share a batch, then the text, then the sign";

    std::filesystem::create_directories(TEST_OUTPUT_DIR);
    EXPECT_TRUE(Screenshot(std::string(TEST_OUTPUT_DIR) + "/ui_frame.png"));
}
