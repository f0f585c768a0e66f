#include <filesystem>

#include "GlTestSupport.h"
#include "kiln/core/Screen.h"
#include "kiln/core/World.h"
#include "kiln/render/Camera.h"
#include "kiln/render/Light.h"
#include "kiln/render/MeshRenderer.h"
#include "kiln/render/RenderPipeline.h"

using namespace kiln;

namespace {

Camera* MakeCamera(World& world, Color background) {
    GameObject* go = world.CreateGameObject("Main Camera");
    go->tag = "MainCamera";
    go->transform()->SetPosition({0, 0, -5});
    auto* cam = go->AddComponent<Camera>();
    cam->backgroundColor = background;
    return cam;
}

}  // namespace

// A lit red cube in front of the camera lands in the middle of the picture, lit from the
// front; the rest is the clear colour; an unlit textured quad shows its texture's colour.
TEST(GlRender, LitCubeAndUnlitTexture) {
    std::string why;
    auto window = gltest::OpenWindow(160, 120, &why);
    if (!window) GTEST_SKIP() << "no OpenGL ES context: " << why;
    ASSERT_EQ(Screen::width(), 160);
    ASSERT_EQ(Screen::height(), 120);
    World world;
    MakeCamera(world, Color(0, 0, 1));
    GameObject* sun = world.CreateGameObject("Sun");
    sun->transform()->SetForward({0, 0, 1});  // shining along +z: onto the cube's front face
    sun->AddComponent<Light>();
    world.GetService<RenderPipeline>().ambientLight = Color(0, 0, 0);

    GameObject* cube = CreatePrimitive(PrimitiveType::Cube);
    cube->GetComponent<MeshRenderer>()->material()->SetColor(Color::Red());

    auto tex = std::make_shared<Texture>(2, 2, 4);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            tex->SetPixel(x, y, 0, 255, 0, 255);
    GameObject* quad = CreatePrimitive(PrimitiveType::Quad);
    quad->transform()->SetPosition({2.2f, 0, 0});
    Material* unlit = quad->GetComponent<MeshRenderer>()->material();
    unlit->shader = "Unlit";
    unlit->SetMainTexture(tex);

    world.Step(0.02);
    Picture img;
    ASSERT_TRUE(world.GetService<RenderPipeline>().Capture(img));
    ASSERT_EQ(img.width, 160);
    ASSERT_EQ(img.height, 120);
    const auto centre = gltest::Mean(img, 75, 55, 10, 10);
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(centre.g, 30);
    EXPECT_LT(centre.b, 30);
    const auto corner = gltest::Mean(img, 0, 0, 8, 8);
    EXPECT_LT(corner.r, 20);
    EXPECT_GT(corner.b, 230);
    // The quad sits to the right: x = 2.2 at distance 5 with a 60 degree field of view.
    const Vector3 at = Camera::main()->WorldToScreenPoint({2.2f, 0, 0});
    const auto green =
        gltest::Mean(img, static_cast<int>(at.x) - 3, static_cast<int>(at.y) - 3, 6, 6);
    EXPECT_GT(green.g, 230);
    EXPECT_LT(green.r, 30);

    std::filesystem::create_directories(TEST_OUTPUT_DIR);
    EXPECT_TRUE(Screenshot(std::string(TEST_OUTPUT_DIR) + "/gl_lit_cube.png"));
    EXPECT_EQ(world.GetService<RenderPipeline>().lastFrame().drawCalls, 2);
}

// Cameras draw by depth into their own viewports; a later camera that clears only depth
// draws over the earlier picture, and culling masks pick what each camera draws.
TEST(GlRender, CamerasByDepthViewportAndMask) {
    std::string why;
    auto window = gltest::OpenWindow(160, 120, &why);
    if (!window) GTEST_SKIP() << "no OpenGL ES context: " << why;
    World world;
    Camera* overlay = MakeCamera(world, Color(1, 0, 0));  // drawn second: depth 1
    overlay->depth = 1;
    overlay->rect = Rect(0.5f, 0, 0.5f, 1);
    overlay->clearFlags = CameraClearFlags::Depth;
    overlay->cullingMask = 1u << 3;
    Camera* base = MakeCamera(world, Color(0, 0, 1));
    base->cullingMask = 1u << 0;
    world.GetService<RenderPipeline>().ambientLight = Color(1, 1, 1);

    GameObject* onlyBase = CreatePrimitive(PrimitiveType::Cube);  // layer 0, left of centre
    onlyBase->transform()->SetPosition({-1.5f, 0, 0});
    GameObject* onlyOverlay = CreatePrimitive(PrimitiveType::Cube);
    onlyOverlay->SetLayer(3);
    onlyOverlay->GetComponent<MeshRenderer>()->material()->SetColor(Color::Green());

    world.Step(0.02);
    Picture img;
    ASSERT_TRUE(world.GetService<RenderPipeline>().Capture(img));
    EXPECT_EQ(world.GetService<RenderPipeline>().lastFrame().cameras, 2);
    // Left half: the base camera's blue and its white cube.
    EXPECT_GT(gltest::Mean(img, 2, 2, 10, 10).b, 230);
    EXPECT_GT(gltest::Mean(img, 40, 58, 4, 4).r, 230) << "the white cube left of centre";
    // Right half: the overlay kept the blue (it clears depth only) and drew its green cube,
    // squeezed into its half-width viewport around x = 120.
    const auto rightCorner = gltest::Mean(img, 148, 2, 10, 10);
    EXPECT_GT(rightCorner.b, 230);
    EXPECT_LT(rightCorner.r, 20);
    const auto green = gltest::Mean(img, 118, 58, 4, 4);
    EXPECT_GT(green.g, 230);
    EXPECT_LT(green.r, 20);
}
