// Mesh renderers keep their instance from frame to frame: whatever changes after a frame has
// filled the cache must show in the next one, and nothing that did not change may vanish.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "RecordingBackend.h"
#include "kiln/core/World.h"
#include "kiln/render/Camera.h"
#include "kiln/render/MeshRenderer.h"
#include "kiln/render/RenderPipeline.h"

using namespace kiln;
using kiln::test::BackendScope;

namespace {

constexpr int kHiddenLayer = 8;

// A camera at z = -10 looking along +z (layer 8 not drawn), and under one parent three cubes
// "a", "b", "c" at x = -2, 0, 2 sharing one mesh and the default material, plus "d" at
// x = 0, y = 2 with a red material and the primitive cube mesh.
struct Scene {
    World world;
    // This is a copy of the primitive, so cases can edit it in place without touching the built-in
    // cube that "d" and later cases use.
    std::shared_ptr<Mesh> cube = std::make_shared<Mesh>(*Mesh::Primitive(PrimitiveType::Cube));
    std::shared_ptr<Material> red = std::make_shared<Material>("Standard");
    Transform* block = nullptr;
    // The world owns these objects. A case may destroy one, after which its pointer must not be
    // used.
    GameObject *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;

    Scene() {
        GameObject* cam = world.CreateGameObject("Main Camera");
        cam->transform()->SetPosition({0, 0, -10});
        // Clearing a single bit leaves all the other layers visible.
        cam->AddComponent<Camera>()->cullingMask = ~(1u << kHiddenLayer);
        red->name = "Red";
        block = world.CreateGameObject("block")->transform();
        a = Cube("a", {-2, 0, 0});
        b = Cube("b", {0, 0, 0});
        c = Cube("c", {2, 0, 0});
        d = Cube("d", {0, 2, 0});
        d->GetComponent<MeshRenderer>()->SetSharedMaterial(red);
        d->GetComponent<MeshFilter>()->SetSharedMesh(Mesh::Primitive(PrimitiveType::Cube));
    }
    GameObject* Cube(const char* name, const Vector3& at) {
        GameObject* go = CreatePrimitive(PrimitiveType::Cube, name, block);
        go->GetComponent<MeshFilter>()->SetSharedMesh(cube);
        go->transform()->SetPosition(at);
        return go;
    }
    MeshRenderer* renderer(GameObject* go) { return go->GetComponent<MeshRenderer>(); }
};

// "x,y,z material mesh" for every drawn instance, sorted.
std::vector<std::string> Drawn(const test::RecordingBackend& backend) {
    std::vector<std::string> out;
    for (const auto& call : backend.draws) {
        for (const Vector3& p : call.positions) {
            char line[128];
            std::snprintf(line, sizeof line, "%.1f,%.1f,%.1f %s %s", p.x, p.y, p.z,
                          call.material->name.c_str(), call.mesh->name.c_str());
            out.push_back(line);
        }
    }
    // Text order puts "-2.0" before "0.0" before "2.0", and "0.0,2.0" after "0.0,0.0".
    std::sort(out.begin(), out.end());
    return out;
}

// The change runs after one frame has filled the cache. The expected lines may be in any order,
// since the test sorts them.
struct Case {
    const char* what;
    std::function<void(Scene&)> change;
    std::vector<std::string> drawn;  // in the frame right after the change
};

const std::string kA = "-2.0,0.0,0.0 Default Cube", kB = "0.0,0.0,0.0 Default Cube",
                  kC = "2.0,0.0,0.0 Default Cube", kD = "0.0,2.0,0.0 Red Cube";

}  // namespace

TEST(MeshInstanceCache, ChangesAfterTheCacheIsFilledShowInTheNextFrame) {
    const std::vector<Case> cases = {
        {"nothing changed", [](Scene&) {}, {kA, kB, kC, kD}},
        {"moved",
         [](Scene& s) {
             s.a->transform()->SetPosition({-2, 1, 0});
         },
         {kB, kC, kD, "-2.0,1.0,0.0 Default Cube"}},
        {"moved twice before the frame",
         [](Scene& s) {
             s.a->transform()->SetPosition({-2, 1, 0});
             (void)s.a->transform()->position();  // a read in between re-arms the watch
             s.a->transform()->SetPosition({-1, 1, 0});
         },
         {kB, kC, kD, "-1.0,1.0,0.0 Default Cube"}},
        {"parent moved",
         [](Scene& s) {
             // No child is touched directly, yet all four world positions must follow, each one
             // higher in y.
             s.block->SetPosition({0, 1, 0});
         },
         {"-2.0,1.0,0.0 Default Cube", "0.0,1.0,0.0 Default Cube", "0.0,3.0,0.0 Red Cube",
          "2.0,1.0,0.0 Default Cube"}},
        {"re-parented under a moved object",
         [](Scene& s) {
             GameObject* other = s.world.CreateGameObject("other");
             other->transform()->SetPosition({0, -1, 0});
             // Passing false keeps the local position (2, 0, 0), so the new parent's offset moves
             // the cube to (2, -1, 0).
             s.c->transform()->SetParent(other->transform(), false);
         },
         {kA, kB, kD, "2.0,-1.0,0.0 Default Cube"}},
        {"moved out of view",
         [](Scene& s) {
             // The camera is at z = -10 and looks along +z, so z = -50 is behind it.
             s.a->transform()->SetPosition({0, 0, -50});
         },
         {kB, kC, kD}},
        {"renderer disabled", [](Scene& s) { s.renderer(s.a)->SetEnabled(false); }, {kB, kC, kD}},
        {"object deactivated", [](Scene& s) { s.b->SetActive(false); }, {kA, kC, kD}},
        {"parent deactivated", [](Scene& s) { s.block->gameObject()->SetActive(false); }, {}},
        {"moved while disabled, then enabled",
         [](Scene& s) {
             s.renderer(s.a)->SetEnabled(false);
             // A frame has to pass while the renderer is off, so that the move happens when the
             // cube isn't being drawn. Enabling it must then pick up the new position rather than
             // the one last drawn.
             s.world.Step(0.02);
             s.a->transform()->SetPosition({-2, -1, 0});
             s.renderer(s.a)->SetEnabled(true);
         },
         {kB, kC, kD, "-2.0,-1.0,0.0 Default Cube"}},
        {"destroyed (gone in the frame it was destroyed in)",
         [](Scene& s) { Destroy(s.c); },
         {kA, kB, kD}},
        {"destroyed after it moved",
         [](Scene& s) {
             s.c->transform()->SetPosition({2, 1, 0});
             Destroy(s.c);
         },
         {kA, kB, kD}},
        {"renderer destroyed",
         [](Scene& s) {
             Destroy(s.renderer(s.c));
             // With this step the frame that is checked is the second after Destroy, whereas a
             // destroyed object must be gone in the first.
             s.world.Step(0.02);
         },
         {kA, kB, kD}},
        {"mesh filter destroyed",
         [](Scene& s) {
             Destroy(s.c->GetComponent<MeshFilter>());
             s.world.Step(0.02);
         },
         {kA, kB, kD}},
        {"shared material swapped",
         [](Scene& s) { s.renderer(s.a)->SetSharedMaterial(s.red); },
         {kB, kC, kD, "-2.0,0.0,0.0 Red Cube"}},
        {"own material copy",
         [](Scene& s) { s.renderer(s.b)->material()->SetColor(Color::Green()); },
         {kA, kC, kD, "0.0,0.0,0.0 Default (Instance) Cube"}},
        {"material turned transparent in place",
         [](Scene& s) { s.red->blend = BlendMode::Transparent; },
         {kA, kB, kC, kD}},
        {"mesh swapped",
         [](Scene& s) {
             s.a->GetComponent<MeshFilter>()->SetSharedMesh(Mesh::Primitive(PrimitiveType::Sphere));
         },
         {kB, kC, kD, "-2.0,0.0,0.0 Default Sphere"}},
        {"own mesh copy moved out of view",
         [](Scene& s) {
             // The copy belongs to "b" alone, so "a" and "c" stay in view while its vertices move
             // 100 units away.
             Mesh* own = s.b->GetComponent<MeshFilter>()->mesh();
             for (Vector3& v : own->vertices)
                 v.x += 100;
             // The vertices are a plain vector, so this call is how a mesh reports that they were
             // edited.
             own->MarkChanged();
         },
         {kA, kC, kD}},
        {"shared mesh edited in place out of view",
         [](Scene& s) {
             for (Vector3& v : s.cube->vertices)
                 v.y += 100;
             // One notice has to reach all three renderers that share the mesh. "d" uses the
             // primitive itself and stays.
             s.cube->MarkChanged();
         },
         {kD}},
        {"shared mesh emptied",
         [](Scene& s) {
             // The vertices remain, but without triangles there is nothing to draw.
             s.cube->triangles.clear();
             s.cube->MarkChanged();
         },
         {kD}},
        {"layer the camera does not draw",
         [](Scene& s) { s.d->SetLayer(kHiddenLayer); },
         {kA, kB, kC}},
        {"mesh filter added after the renderer",
         [](Scene& s) {
             GameObject* e = s.world.CreateGameObject("e", s.block);
             e->transform()->SetPosition({0, -2, 0});
             e->AddComponent<MeshRenderer>()->SetSharedMaterial(s.red);
             // The renderer goes through one frame with no mesh. That empty result must not stick
             // once the filter arrives.
             s.world.Step(0.02);
             e->AddComponent<MeshFilter>()->SetSharedMesh(s.cube);
         },
         {kA, kB, kC, kD, "0.0,-2.0,0.0 Red Cube"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new backend and scene. The backend comes first, so it is in place
        // before the scene is built and outlives it.
        BackendScope scope;
        Scene s;
        s.world.Step(0.02);
        // This confirms that the cache is filled before anything changes. A failure here ends the
        // whole test, including the cases still to come.
        ASSERT_EQ(Drawn(scope.backend), (std::vector<std::string>{kA, kB, kD, kC}));
        c.change(s);
        s.world.Step(0.02);
        std::vector<std::string> want = c.drawn;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(Drawn(scope.backend), want);
        // A second frame without changes catches an update that shows once and is then overwritten
        // by old cached data, or a removed instance that comes back.
        s.world.Step(0.02);
        EXPECT_EQ(Drawn(scope.backend), want) << "and it stays so";
    }
}

// Draws the default cube the way renderers other than mesh renderers do: every frame.
struct EveryFrameCube : Renderer {
    void Collect(RenderQueue& queue, const Camera&) override {
        queue.Add(Mesh::Primitive(PrimitiveType::Cube).get(), DefaultMaterial().get(),
                  transform()->localToWorldMatrix());
    }
};

// Two cameras see different parts of one group: each draws its own part; a renderer of
// another kind with the same mesh and material shares the batch.
TEST(MeshInstanceCache, EachCameraDrawsWhatItSees) {
    BackendScope scope;
    World world;
    // The cameras are 200 units apart, so neither sees the other's cubes.
    for (float x : {-100.0f, 100.0f}) {
        GameObject* cam = world.CreateGameObject("cam");
        cam->transform()->SetPosition({x, 0, -10});
        cam->AddComponent<Camera>();
    }
    for (float x : {-100.0f, -99.0f, 100.0f})
        CreatePrimitive(PrimitiveType::Cube)->transform()->SetPosition({x, 0, 0});
    GameObject* other = world.CreateGameObject("other");
    other->transform()->SetPosition({-101, 0, 0});
    other->AddComponent<EveryFrameCube>();
    world.Step(0.02);
    const FrameStats& stats = world.GetService<RenderPipeline>().lastFrame();
    // The left camera draws the cubes at -100 and -99 and the extra one at -101 in a single batch,
    // and culls one. The right camera draws one and culls three. Added over both cameras, that is
    // 2 calls, 4 instances and 4 culled.
    EXPECT_EQ(stats.drawCalls, 2);
    EXPECT_EQ(stats.instances, 4);
    EXPECT_EQ(stats.culled, 4);
    ASSERT_EQ(scope.backend.draws.size(), 2u);
    // Both cameras have the same depth, and the left one was created first.
    EXPECT_EQ(scope.backend.draws[0].count, 3u) << "the left camera's draw comes first";
    EXPECT_EQ(scope.backend.draws[1].count, 1u);
}
