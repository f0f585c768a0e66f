/*
 * Drives whole frames through the render pipeline and checks what comes out at a backend that
 * records draws instead of making them. Each test installs that backend through BackendScope
 * before it makes its world, then steps the world and reads the recorded draws and lighting, the
 * pipeline's frame statistics, the order in which passes ran or the captured log. Between them
 * they cover batching, culling, sorting, passes and refusals.
 */
#include <gtest/gtest.h>

#include "RecordingBackend.h"
#include "kiln/core/Log.h"
#include "kiln/core/World.h"
#include "kiln/render/Camera.h"
#include "kiln/render/Light.h"
#include "kiln/render/MeshRenderer.h"
#include "kiln/render/RenderPipeline.h"

using namespace kiln;
using kiln::test::BackendScope;

namespace {

// The camera keeps its default rotation, looking along +z, so objects at the origin are ten units
// ahead.
Camera* AddCamera(World& world) {
    GameObject* go = world.CreateGameObject("Main Camera");
    go->tag = "MainCamera";
    go->transform()->SetPosition({0, 0, -10});
    return go->AddComponent<Camera>();
}

}  // namespace

TEST(RenderPipeline, IdenticalObjectsAreOneInstancedDraw) {
    BackendScope scope;
    World world;
    AddCamera(world)->transform()->SetPosition({0, 0, -60});  // sees the whole block
    auto red = std::make_shared<Material>("Standard");
    red->SetColor(Color::Red());
    for (int i = 0; i < 1000; ++i) {
        GameObject* cube = CreatePrimitive(PrimitiveType::Cube);
        // The digits of i are the cell in a 10 x 10 x 10 grid, and 4.5 centres it on the origin: i
        // = 347 gives cell (7, 4, 3), at (2.5, -0.5, -1.5).
        cube->transform()->SetPosition({static_cast<float>(i % 10) - 4.5f,
                                        static_cast<float>((i / 10) % 10) - 4.5f,
                                        static_cast<float>(i / 100) - 4.5f});
        if (i % 2) cube->GetComponent<MeshRenderer>()->SetSharedMaterial(red);
    }
    CreatePrimitive(PrimitiveType::Sphere);
    world.Step(0.02);
    const FrameStats& stats = world.GetService<RenderPipeline>().lastFrame();
    EXPECT_EQ(stats.drawCalls, 3) << "white cubes, red cubes, the sphere";
    EXPECT_EQ(stats.instances, 1001);
    EXPECT_EQ(stats.triangles,
              1000 * 12 + static_cast<long long>(
                              Mesh::Primitive(PrimitiveType::Sphere)->triangles.size() / 3));
    ASSERT_EQ(scope.backend.draws.size(), 3u);
    size_t total = 0;
    for (auto& d : scope.backend.draws)
        total += d.count;
    EXPECT_EQ(total, 1001u);
}

TEST(RenderPipeline, MaterialInstanceIsPerObject) {
    BackendScope scope;
    World world;
    AddCamera(world);
    GameObject* a = CreatePrimitive(PrimitiveType::Cube, "a");
    GameObject* b = CreatePrimitive(PrimitiveType::Cube, "b");
    auto* ra = a->GetComponent<MeshRenderer>();
    auto* rb = b->GetComponent<MeshRenderer>();
    // Taken before material() is called, because that call puts the private copy in the shared
    // material's place on this renderer.
    const auto shared = ra->sharedMaterial();
    Material* own = ra->material();
    EXPECT_NE(own, shared.get());
    EXPECT_EQ(ra->material(), own) << "later calls give the same copy";
    own->SetColor(Color::Green());
    EXPECT_EQ(rb->sharedMaterial()->color(), Color::White()) << "the shared material is untouched";
    EXPECT_EQ(ra->sharedMaterial().get(), own);
    world.Step(0.02);
    EXPECT_EQ(world.GetService<RenderPipeline>().lastFrame().drawCalls, 2) << "no longer batched";
}

TEST(RenderPipeline, CullingMaskInactiveAndDisabled) {
    BackendScope scope;
    World world;
    Camera* cam = AddCamera(world);
    // Clears bit 8 alone, so layer 8 is skipped and the other layers stay drawn.
    cam->cullingMask = ~(1u << 8);
    GameObject* visible = CreatePrimitive(PrimitiveType::Cube);
    GameObject* hiddenLayer = CreatePrimitive(PrimitiveType::Cube);
    hiddenLayer->SetLayer(8);
    GameObject* inactive = CreatePrimitive(PrimitiveType::Cube);
    inactive->SetActive(false);
    GameObject* disabled = CreatePrimitive(PrimitiveType::Cube);
    disabled->GetComponent<MeshRenderer>()->SetEnabled(false);
    (void)visible;
    world.Step(0.02);
    ASSERT_EQ(scope.backend.draws.size(), 1u);
    // The count matters as much as the number of draws: the four cubes share mesh and material, so
    // one let through by mistake would join this batch rather than add a draw.
    EXPECT_EQ(scope.backend.draws[0].count, 1u);
}

TEST(RenderPipeline, TransparentDrawsBackToFrontAfterOpaque) {
    BackendScope scope;
    World world;
    AddCamera(world);  // at z = -10 looking along +z
    auto glass = std::make_shared<Material>("Unlit");
    glass->blend = BlendMode::Transparent;
    auto glass2 = glass->Clone();
    // Neither near-to-far nor far-to-near, so creation order can't pass for sorting. The middle
    // quad has its own material, so the two sharing glass can't be drawn together without breaking
    // the depth order.
    for (float z : {0.0f, 20.0f, 10.0f}) {
        GameObject* q = CreatePrimitive(PrimitiveType::Quad);
        q->transform()->SetPosition({0, 0, z});
        q->GetComponent<MeshRenderer>()->SetSharedMaterial(z == 10.0f ? glass2 : glass);
    }
    CreatePrimitive(PrimitiveType::Cube)->transform()->SetPosition({0, 0, 30});
    world.Step(0.02);
    auto& d = scope.backend.draws;
    ASSERT_EQ(d.size(), 4u);
    EXPECT_FALSE(d[0].material->isTransparent());
    EXPECT_FLOAT_EQ(d[1].positions[0].z, 20.0f);
    EXPECT_FLOAT_EQ(d[2].positions[0].z, 10.0f);
    EXPECT_FLOAT_EQ(d[3].positions[0].z, 0.0f);
}

namespace {
// Adds transparent quads that tie on everything the sort looks at (queue, order, distance).
class TiedQuads : public Renderer {
  public:
    // Keeps the materials alive while the queue uses the raw pointers handed over in Collect.
    std::vector<std::shared_ptr<Material>> materials;
    void Collect(RenderQueue& queue, const Camera&) override {
        // Everything but the material is the same for each quad, so the material tells the test
        // which one was drawn.
        for (const auto& m : materials)
            queue.AddTransparent(Mesh::Primitive(PrimitiveType::Quad).get(), m.get(), Matrix4(1.0f),
                                 Vector3(0), 0);
    }
};
}  // namespace

TEST(RenderPipeline, TransparentTiesDrawInTheOrderAdded) {
    BackendScope scope;
    World world;
    AddCamera(world);
    auto* quads = world.CreateGameObject("quads")->AddComponent<TiedQuads>();
    auto glass = std::make_shared<Material>("Unlit");
    glass->blend = BlendMode::Transparent;
    for (int i = 0; i < 40; ++i)  // enough for the sort to leave insertion sort
        quads->materials.push_back(glass->Clone());
    for (int frame = 0; frame < 2; ++frame) {
        scope.backend.draws.clear();
        world.Step(0.02);
        const auto& d = scope.backend.draws;
        ASSERT_EQ(d.size(), quads->materials.size());
        for (size_t i = 0; i < d.size(); ++i)
            EXPECT_EQ(d[i].material, quads->materials[i].get()) << "frame " << frame << ", " << i;
    }
}

TEST(RenderPipeline, PassesRunInOrderAfterTheScene) {
    BackendScope scope;
    World world;
    AddCamera(world);
    auto& pipeline = world.GetService<RenderPipeline>();
    std::vector<int> order;
    auto quad = Mesh::Primitive(PrimitiveType::Quad);
    Material ui("Unlit");
    // Added in the order 2, 0, 1 and expected to run as 0, 1, 2, so the number given to AddPass
    // decides, not the order of the calls. The lambdas capture by reference, so order, quad and ui
    // must live through each Step.
    pipeline.AddPass(RenderPipeline::kOverlayPass, [&](RenderContext& ctx) {
        order.push_back(2);
        ctx.SetScreenSpace();
        ctx.Draw(*quad, ui, Matrix4(1.0f));
    });
    const int early = pipeline.AddPass(-5, [&](RenderContext&) { order.push_back(0); });
    pipeline.AddPass(RenderPipeline::kScenePass + 1, [&](RenderContext&) { order.push_back(1); });
    world.Step(0.02);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    // The world holds no renderers, so the one draw is the overlay's quad.
    EXPECT_EQ(pipeline.lastFrame().drawCalls, 1);
    pipeline.RemovePass(early);
    order.clear();
    world.Step(0.02);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(RenderPipeline, LightingAndHeadlessScreenshot) {
    BackendScope scope;
    World world;
    AddCamera(world);
    GameObject* sun = world.CreateGameObject("Sun");
    sun->transform()->SetEulerAngles({90, 0, 0});  // pointing straight down
    auto* light = sun->AddComponent<Light>();
    light->intensity = 0.5f;
    world.Step(0.02);
    // Forward, +z, turned 90 degrees about x becomes (0, -1, 0), up to float rounding.
    EXPECT_NEAR(scope.backend.lighting.direction.y, -1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(scope.backend.lighting.color.r, 0.5f);

    std::string error;
    // The folder is missing too, but the error has to be about the backend, which reports that it
    // draws no pixels.
    EXPECT_FALSE(world.GetService<RenderPipeline>().Screenshot("/nonexistent/x.png", &error));
    EXPECT_NE(error.find("draws nothing"), std::string::npos) << error;
}

TEST(RenderPipeline, ObjectsOutsideTheViewAreNotDrawn) {
    BackendScope scope;
    World world;
    AddCamera(world);  // at z = -10 looking along +z, 60 degrees tall
    // For the last place, the cube's left side is at x = 3.3. The view's edge moves out with
    // distance, from 3.25 at z = 0 to about 3.41 at the cube's back, z = 0.5, so a part of it
    // shows.
    const Vector3 places[] = {
        {0, 0, 0},     // in view
        {0, 0, -20},   // behind the camera
        {40, 0, 0},    // far to the right
        {0, 0, 2000},  // beyond the far plane
        {3.8f, 0, 0},  // centre past the right edge (x = 3.25), but it reaches in
    };
    for (const Vector3& p : places)
        CreatePrimitive(PrimitiveType::Cube)->transform()->SetPosition(p);
    GameObject* big = CreatePrimitive(PrimitiveType::Cube);
    big->transform()->SetPosition({0, 30, 0});
    big->transform()->SetLocalScale(Vector3(60));  // centre far above, but it reaches the view
    world.Step(0.02);
    const FrameStats& stats = world.GetService<RenderPipeline>().lastFrame();
    // In view are the first and last places and the big cube; the three places between are culled.
    EXPECT_EQ(stats.instances, 3);
    EXPECT_EQ(stats.culled, 3);
}

TEST(RenderPipeline, BrokenMeshIsReportedOnceAndNotDrawn) {
    BackendScope scope;
    World world;
    AddCamera(world);
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Ramp";
    mesh->vertices = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    mesh->triangles = {0, 1, 5};
    mesh->MarkChanged();
    GameObject* go = world.CreateGameObject("ramp");
    go->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(DefaultMaterial());
    LogCapture log;
    world.StepFrames(3, 0.02);
    EXPECT_EQ(log.Count("mesh 'Ramp': triangle index 5 out of range; not drawn"), 1u);
    EXPECT_TRUE(scope.backend.draws.empty());
    mesh->triangles = {0, 1, 2};
    // Without this call, the verdict kept from the earlier frames could stand and leave the mended
    // mesh undrawn.
    mesh->MarkChanged();
    world.Step(0.02);
    EXPECT_EQ(scope.backend.draws.size(), 1u) << "fixed meshes draw again";
}

TEST(RenderPipeline, RenderingFromInsideAPassIsRefused) {
    BackendScope scope;
    World world;
    // This world has no camera, and the pass is still expected to run.
    auto& pipeline = world.GetService<RenderPipeline>();
    int runs = 0;
    pipeline.AddPass(5, [&](RenderContext&) {
        // A nested render that went ahead would run this pass again and raise the count above one.
        ++runs;
        pipeline.Render();
        std::string error;
        EXPECT_FALSE(pipeline.Screenshot("/tmp/never.png", &error));
        EXPECT_NE(error.find("inside a render pass"), std::string::npos) << error;
    });
    LogCapture log;
    world.Step(0.02);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(log.Count("a render was asked for while drawing"), 1u);
}
