// Material properties, blending and the effect renderers as they come out on screen.
#include "GlTestSupport.h"
#include "kiln/core/Random.h"
#include "kiln/core/World.h"
#include "kiln/render/Beam.h"
#include "kiln/render/Camera.h"
#include "kiln/render/MeshRenderer.h"
#include "kiln/render/ParticleSystem.h"
#include "kiln/render/RenderPipeline.h"

using namespace kiln;

namespace {

// Fixed sample boxes in the tests depend on this size: the box at (75, 55) of 10 x 10 pixels is
// centred on the picture's middle, (80, 60). Change the size and those numbers must change too.
constexpr int kW = 160, kH = 120;

// A world with a camera at z = -5 looking along +z over a blue background, no light, no ambient.
struct Scene {
    World world;
    Scene() {
        GameObject* cam = world.CreateGameObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform()->SetPosition({0, 0, -5});
        cam->AddComponent<Camera>()->backgroundColor = Color(0, 0, 1);
        world.GetService<RenderPipeline>().ambientLight = Color(0, 0, 0);
    }
    // One step runs before the capture, so objects made since the last shot have had a frame. The
    // check is an EXPECT because gtest's ASSERT macros need a function returning void; if the
    // capture fails, the caller goes on with whatever the picture holds.
    Picture Shoot() {
        world.Step(0.02);
        Picture p;
        EXPECT_TRUE(world.GetService<RenderPipeline>().Capture(p));
        return p;
    }
    Material* Quad(float size) {
        GameObject* q = CreatePrimitive(PrimitiveType::Quad);
        q->transform()->SetLocalScale({size, size, 1});
        return q->GetComponent<MeshRenderer>()->material();
    }
};

// Colour changes along the middle row, counted between clearly different pixels.
int TransitionsAlongRow(const Picture& p, int x0, int x1) {
    // Only the red channel is compared, so black cells and the blue background look alike and
    // leaving the quad beside a black cell adds nothing. The reference pixel moves only when a
    // change is counted, so a soft edge spread over several pixels is still noticed once its total
    // difference passes 100. The end column x1 is not read.
    int changes = 0;
    const uint8_t* prev = p.PixelFromBottom(x0, kH / 2);
    for (int x = x0 + 1; x < x1; ++x) {
        const uint8_t* cur = p.PixelFromBottom(x, kH / 2);
        if (std::abs(cur[0] - prev[0]) > 100) {
            ++changes;
            prev = cur;
        }
    }
    return changes;
}

}  // namespace

// Each case builds its own Scene in its own block, so no object or material setting carries over
// to the next. The window is made first and outlives them all, which keeps the GL context alive
// until every world is gone.
TEST(GlMaterial, EmissionTilingCutoffAndBlending) {
    std::string why;
    auto window = gltest::OpenWindow(kW, kH, &why);
    if (!window) GTEST_SKIP() << "no OpenGL ES context: " << why;

    {
        SCOPED_TRACE("emission lights a black cube with no light");
        Scene s;
        GameObject* cube = CreatePrimitive(PrimitiveType::Cube);
        Material* m = cube->GetComponent<MeshRenderer>()->material();
        // With a black base colour, no light and no ambient, emission is the only possible source
        // of the green.
        m->SetColor(Color::Black());
        m->SetColor("_EmissionColor", Color(0, 1, 0));
        const auto c = gltest::Mean(s.Shoot(), 75, 55, 10, 10);
        EXPECT_GT(c.g, 240);
        EXPECT_LT(c.r + c.b, 20);
    }
    // A 2x2 red/black checker with point sampling; the quad covers x 40..120 of the picture.
    auto checker = std::make_shared<Texture>(2, 2, 4);
    checker->filter = TextureFilter::Point;
    checker->SetPixel(0, 0, 255, 0, 0, 255);
    checker->SetPixel(1, 1, 255, 0, 0, 255);
    checker->SetPixel(1, 0, 0, 0, 0, 255);
    checker->SetPixel(0, 1, 0, 0, 0, 255);
    // At distance 5 a 60 degree view is 5.77 units high, so the quad is about 5.20 units, or 108
    // of the 120 pixels. Centred on 80 it spans x 26 to 134, and the row scans from 30 to 130 stay
    // inside it.
    const float quadSize =
        2.0f * 5.0f * std::tan(30.0f * math::kDeg2Rad) * 0.9f;  // 90% of the height
    // Declared outside the block because the tiled case below uses this count as its baseline.
    int plain = 0;
    {
        SCOPED_TRACE("no tiling: two cells across");
        Scene s;
        Material* m = s.Quad(quadSize);
        m->shader = "Unlit";
        m->SetMainTexture(checker);
        plain = TransitionsAlongRow(s.Shoot(), 30, 130);
    }
    {
        SCOPED_TRACE("tiling 3x: six cells across");
        Scene s;
        Material* m = s.Quad(quadSize);
        m->shader = "Unlit";
        m->SetMainTexture(checker);
        m->SetMainTextureScale({3, 3});
        const int tiled = TransitionsAlongRow(s.Shoot(), 30, 130);
        // Two cells give one edge inside the scan. Six cells of 18 pixels give five, at x 44, 62,
        // 80, 98 and 116, so the difference is 4.
        EXPECT_EQ(tiled - plain, 4) << "plain " << plain << ", tiled " << tiled;
    }
    {
        SCOPED_TRACE("cut-off drops the transparent half");
        auto half = std::make_shared<Texture>(2, 1, 4);
        half->filter = TextureFilter::Point;
        // Both texels are white and differ only in alpha, so the cut-off alone can account for the
        // two halves looking different. The split falls at x = 80, between the sample boxes at 50
        // and 100.
        half->SetPixel(0, 0, 255, 255, 255, 0);
        half->SetPixel(1, 0, 255, 255, 255, 255);
        Scene s;
        Material* m = s.Quad(quadSize);
        m->shader = "Unlit";
        m->SetMainTexture(half);
        m->SetColor(Color::Red());
        m->SetFloat("_Cutoff", 0.5f);
        const Picture p = s.Shoot();
        const auto left = gltest::Mean(p, 50, 55, 10, 10), right = gltest::Mean(p, 100, 55, 10, 10);
        EXPECT_GT(left.b, 240) << "background shows through";
        EXPECT_GT(right.r, 240);
        EXPECT_LT(right.b, 20);
    }
    {
        SCOPED_TRACE("half-transparent red over blue");
        Scene s;
        Material* m = s.Quad(quadSize);
        m->shader = "Unlit";
        m->blend = BlendMode::Transparent;
        m->SetColor(Color(1, 0, 0, 0.5f));
        const auto c = gltest::Mean(s.Shoot(), 75, 55, 10, 10);
        // Half of 255 from each side is about 128. Blending in linear light and converting back to
        // sRGB would give about 188, so this also pins the space in which blending happens.
        EXPECT_NEAR(c.r, 128, 12);
        EXPECT_NEAR(c.b, 128, 12);
    }
}

TEST(GlMaterial, BeamAndParticlesShow) {
    std::string why;
    auto window = gltest::OpenWindow(kW, kH, &why);
    if (!window) GTEST_SKIP() << "no OpenGL ES context: " << why;
    Random::Seed(11);
    Scene s;
    auto* beam = s.world.CreateGameObject("Beam")->AddComponent<Beam>();
    beam->SetPositions({-10, 1.5f, 0}, {10, 1.5f, 0});
    beam->width = 0.4f;
    beam->maxLength = 12;  // ends at x = 2
    beam->color = Color(1, 1, 0);
    GameObject* sparks = s.world.CreateGameObject("Sparks");
    // The object stays inactive while it is set up, so the system first becomes active with its
    // burst at time zero and the other settings in place.
    sparks->SetActive(false);
    sparks->transform()->SetPosition({0, -1.5f, 0});
    auto* ps = sparks->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0;
    ps->bursts = {{0, 40}};
    // Without speed the particles stay where they appear, so the sample box around the object's
    // position finds them.
    ps->startSpeed = 0;
    ps->startSize = 0.6f;
    ps->shapeScale = {1, 0.2f, 0.2f};
    ps->startColor = Color(1, 0.5f, 0);
    sparks->SetActive(true);
    const Picture p = s.Shoot();
    Camera* cam = Camera::main();
    const Vector3 onBeam = cam->WorldToScreenPoint({-3, 1.5f, 0});
    // The beam runs from x = -10 for 12 units. The view reaches about 3.85 units to each side at
    // this distance, so 3.5 is past the beam's end but still on screen.
    const Vector3 pastEnd = cam->WorldToScreenPoint({3.5f, 1.5f, 0});
    const Vector3 atSparks = cam->WorldToScreenPoint({0, -1.5f, 0});
    const auto beamColour =
        gltest::Mean(p, static_cast<int>(onBeam.x) - 2, static_cast<int>(onBeam.y) - 1, 4, 2);
    EXPECT_GT(beamColour.r, 200);
    EXPECT_GT(beamColour.g, 200);
    const auto past =
        gltest::Mean(p, static_cast<int>(pastEnd.x) - 2, static_cast<int>(pastEnd.y) - 1, 4, 2);
    EXPECT_LT(past.r, 20) << "the beam stops at its maximum length";
    const auto spark =
        gltest::Mean(p, static_cast<int>(atSparks.x) - 3, static_cast<int>(atSparks.y) - 2, 6, 4);
    EXPECT_GT(spark.r, 150) << "additive sparks brighten the background";
}
