// What the pipeline keeps from one frame to the next (where a group lies against a camera's
// view, a mesh's validity, a renderer's bounding sphere) must never change the picture: after
// any history of changes, a frame draws exactly what a fresh world in the same state draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RecordingBackend.h"
#include "kiln/core/Screen.h"
#include "kiln/core/World.h"
#include "kiln/render/Camera.h"
#include "kiln/render/MeshRenderer.h"
#include "kiln/render/RenderPipeline.h"
#include "kiln/render/TextMesh.h"

using namespace kiln;
using kiln::test::BackendScope;

namespace {

// Draws the default cube the way renderers other than mesh renderers do, every frame: mesh
// renderers of the same mesh and material join its batch.
struct CollectedCube : Renderer {
    void Collect(RenderQueue& queue, const Camera&) override {
        queue.Add(Mesh::Primitive(PrimitiveType::Cube).get(), DefaultMaterial().get(),
                  transform()->localToWorldMatrix());
    }
};

// A camera at z = -10 looking along +z at a wall of cubes (x from -14 to 14, y from -8 to 8,
// each its own material, so each its own group; those at x from -2 to 2 and y from -4 to 4
// wholly in view), a row of cubes sharing one material at y = -3 (one group straddling the
// view's edges; the one at x = 0, "mid", on layer 3), "far" (its own material, well outside
// the view at x = 40) and "spare" (sharing far's material, disabled, at the centre). What
// some histories add (a second camera, glass cubes, a cube collected every frame) is made
// on first use, so that a state can be set on a scene that has it already.
struct Scene {
    World world;
    Camera* camera = nullptr;
    GameObject *far = nullptr, *spare = nullptr, *mid = nullptr;
    std::shared_ptr<Mesh> own = std::make_shared<Mesh>(*Mesh::Primitive(PrimitiveType::Cube));
    std::vector<GameObject*> walls;  // by x, then y
    Camera* second = nullptr;
    std::vector<GameObject*> glass;
    GameObject* collected = nullptr;
    GameObject* label = nullptr;

    Scene() {
        GameObject* cam = world.CreateGameObject("Main Camera");
        cam->transform()->SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        own->name = "Own";
        for (int x = -14; x <= 14; x += 2)
            for (int y = -8; y <= 8; y += 4) {
                char name[32];
                std::snprintf(name, sizeof name, "wall %d,%d", x, y);
                GameObject* go = CreatePrimitive(PrimitiveType::Cube, name);
                go->transform()->SetPosition({static_cast<float>(x), static_cast<float>(y), 0});
                auto mat = std::make_shared<Material>("Standard");
                mat->name = name;
                go->GetComponent<MeshRenderer>()->SetSharedMaterial(mat);
                walls.push_back(go);
            }
        for (int x = -20; x <= 20; ++x) {
            GameObject* go = CreatePrimitive(PrimitiveType::Cube, "row");
            go->transform()->SetPosition({static_cast<float>(x), -3, 3});
            if (x == 0) mid = go;
        }
        mid->SetLayer(3);
        auto farMaterial = std::make_shared<Material>("Standard");
        farMaterial->name = "Far";
        far = CreatePrimitive(PrimitiveType::Cube, "far");
        far->transform()->SetPosition({40, 0, 0});
        far->GetComponent<MeshRenderer>()->SetSharedMaterial(farMaterial);
        spare = CreatePrimitive(PrimitiveType::Cube, "spare");
        spare->transform()->SetPosition({0, 0, 1});
        spare->GetComponent<MeshRenderer>()->SetSharedMaterial(farMaterial);
        spare->GetComponent<MeshRenderer>()->SetEnabled(false);
        GameObject* ownMesh = CreatePrimitive(PrimitiveType::Cube, "own mesh");
        ownMesh->transform()->SetPosition({1, 1, -2});
        ownMesh->GetComponent<MeshFilter>()->SetSharedMesh(own);
    }
    GameObject* wall(int x, int y) {
        return walls[static_cast<size_t>((x + 14) / 2 * 5 + (y + 8) / 4)];
    }
    Material& wallMaterial(int x, int y) {
        return *wall(x, y)->GetComponent<MeshRenderer>()->sharedMaterial();
    }
    // A camera at depth 1 drawing after the first, at x = -10 looking along +z.
    Camera& Second() {
        if (!second) {
            GameObject* cam = world.CreateGameObject("Second Camera");
            cam->transform()->SetPosition({-10, 0, -10});
            second = cam->AddComponent<Camera>();
            second->depth = 1;
            second->clearFlags = CameraClearFlags::Depth;
        }
        return *second;
    }
    // Three cubes of glass, each its own material, at x = -3, 0, 3 (y = 1, z = 3).
    GameObject& Glass(int i) {
        while (glass.size() < 3) {
            const int at = static_cast<int>(glass.size());
            char name[32];
            std::snprintf(name, sizeof name, "glass %d", at);
            GameObject* go = CreatePrimitive(PrimitiveType::Cube, name);
            go->transform()->SetPosition({3.0f * static_cast<float>(at - 1), 1, 3});
            auto mat = std::make_shared<Material>("Standard");
            mat->name = name;
            mat->blend = BlendMode::Transparent;
            go->GetComponent<MeshRenderer>()->SetSharedMaterial(mat);
            glass.push_back(go);
        }
        return *glass[static_cast<size_t>(i)];
    }
    // A world-space text at x = 2, y = 1 (z = 2), collected every frame.
    TextMesh& Label() {
        if (!label) {
            label = world.CreateGameObject("label");
            label->transform()->SetPosition({2, 1, 2});
            label->AddComponent<TextMesh>()->text = "Hi";
        }
        return *label->GetComponent<TextMesh>();
    }
    // A cube of the row's mesh and material, collected every frame, at x = 1, y = -3.
    GameObject& Collected() {
        if (!collected) {
            collected = world.CreateGameObject("collected");
            collected->transform()->SetPosition({1, -3, 3});
            collected->AddComponent<CollectedCube>();
        }
        return *collected;
    }
};

// "x,y,z material mesh" for every drawn instance, sorted; then the draw calls in the order
// they were made ("material mesh xcount"; a batch's instances may come in another order);
// then the frame's counts.
std::vector<std::string> Drawn(const test::RecordingBackend& backend, World& world) {
    std::vector<std::string> out, calls;
    for (const auto& call : backend.draws) {
        for (const Vector3& p : call.positions) {
            char line[128];
            std::snprintf(line, sizeof line, "%.2f,%.2f,%.2f %s %s", p.x, p.y, p.z,
                          call.material->name.c_str(), call.mesh->name.c_str());
            out.push_back(line);
        }
        calls.push_back(call.material->name + " " + call.mesh->name + " x" +
                        std::to_string(call.count));
    }
    std::sort(out.begin(), out.end());
    out.insert(out.end(), calls.begin(), calls.end());
    const FrameStats& stats = world.GetService<RenderPipeline>().lastFrame();
    out.push_back("calls " + std::to_string(stats.drawCalls) + " instances " +
                  std::to_string(stats.instances) + " culled " + std::to_string(stats.culled));
    return out;
}

// A history of states: `at(scene, k)` sets state k (from nothing but k), for k = 0 (as the
// scene is built) up to `last`.
struct History {
    const char* what;
    int last;
    std::function<void(Scene&, int k)> at;
};

void SetEuler(Scene& s, const Vector3& degrees) {
    s.camera->transform()->SetEulerAngles(degrees);
}

}  // namespace

TEST(KeptCoverage, EveryFrameDrawsWhatAFreshWorldInTheSameStateDraws) {
    const std::vector<History> histories = {
        {"camera moved sideways", 1,
         [](Scene& s, int k) {
             s.camera->transform()->SetPosition({k ? 6.0f : 0.0f, 0, -10});
         }},
        {"camera pans a little every frame", 120,
         [](Scene& s, int k) {
             s.camera->transform()->SetPosition({0.1f * static_cast<float>(k), 0, -10});
         }},
        {"camera moves back and forth along its view", 90,
         [](Scene& s, int k) {
             const float z = -10.0f + 8.0f * std::sin(0.1f * static_cast<float>(k));
             s.camera->transform()->SetPosition({0, 0, z});
         }},
        {"camera turned", 1,
         [](Scene& s, int k) {
             SetEuler(s, {0, k ? 25.0f : 0.0f, 0});
         }},
        {"camera turns a little every frame", 120,
         [](Scene& s, int k) {
             SetEuler(s, {0.1f * static_cast<float>(k), 0.3f * static_cast<float>(k), 0});
         }},
        {"camera moves and turns", 100,
         [](Scene& s, int k) {
             const float f = static_cast<float>(k);
             s.camera->transform()->SetPosition({0.05f * f, 0.02f * f, -10 + 0.05f * f});
             SetEuler(s, {0, -0.2f * f, 0.3f * f});
         }},
        {"field of view narrowed", 1,
         [](Scene& s, int k) { s.camera->fieldOfView = k ? 30.0f : 60.0f; }},
        {"field of view widens every frame", 60,
         [](Scene& s, int k) { s.camera->fieldOfView = 30.0f + static_cast<float>(k); }},
        {"aspect changed", 1,
         [](Scene& s, int k) {
             if (k)
                 s.camera->SetAspect(3.0f);
             else
                 s.camera->ResetAspect();
         }},
        {"far plane brought in", 1,
         [](Scene& s, int k) { s.camera->farClipPlane = k ? 11.0f : 1000.0f; }},
        {"near plane pushed out past the wall", 1,
         [](Scene& s, int k) { s.camera->nearClipPlane = k ? 10.5f : 0.3f; }},
        {"orthographic view narrows every frame", 40,
         [](Scene& s, int k) {
             s.camera->orthographic = true;
             s.camera->orthographicSize = 12.0f - 0.25f * static_cast<float>(k);
         }},
        {"turned orthographic", 1,
         [](Scene& s, int k) {
             s.camera->orthographic = k > 0;
             s.camera->orthographicSize = 3;
         }},
        {"camera replaced by another looking elsewhere", 1,
         [](Scene& s, int k) {
             if (!k) return;
             Destroy(s.camera->gameObject());
             GameObject* cam = s.world.CreateGameObject("Other Camera");
             cam->transform()->SetPosition({30, 0, -10});
             s.camera = cam->AddComponent<Camera>();
         }},
        {"group wholly outside grows into view", 1,
         [](Scene& s, int k) {
             s.far->transform()->SetPosition({k ? 3.0f : 40.0f, 0, 0});
         }},
        {"group outside creeps into view", 160,
         [](Scene& s, int k) {
             s.far->transform()->SetPosition({40.0f - 0.25f * static_cast<float>(k), 0, 0});
         }},
        {"glass outside creeps into view", 160,
         [](Scene& s, int k) {
             s.far->GetComponent<MeshRenderer>()->sharedMaterial()->blend = BlendMode::Transparent;
             s.far->transform()->SetPosition({40.0f - 0.25f * static_cast<float>(k), 0, 0});
         }},
        {"a cube of a group straddling the edge moves out of view", 1,
         [](Scene& s, int k) {
             s.mid->transform()->SetPosition({0, k ? 30.0f : -3.0f, 3});
         }},
        {"a cube of a group straddling the edge creeps out of view", 100,
         [](Scene& s, int k) {
             s.mid->transform()->SetPosition({0, -3.0f - 0.1f * static_cast<float>(k), 3});
         }},
        {"a layer of a group straddling the edge no longer drawn", 1,
         [](Scene& s, int k) { s.camera->cullingMask = k ? ~(1u << 3) : ~0u; }},
        {"renderer enabled in a group wholly outside", 1,
         [](Scene& s, int k) { s.spare->GetComponent<MeshRenderer>()->SetEnabled(k > 0); }},
        {"mesh edited in place after its checks were kept", 2,
         [](Scene& s, int k) {
             // 1: an index out of range (not drawn), 2: mended and moved.
             s.own->triangles[0] = k == 1 ? 1000 : 0;
             for (Vector3& v : s.own->vertices)
                 v.x = (v.x > 0 ? 0.5f : -0.5f) + (k == 2 ? 3.0f : 0.0f);
             s.own->MarkChanged();
         }},
        // What a camera keeps of each group from one frame to the next (what it took, and
        // what that rested on), the slots it skips writing, the transparent order it keeps.
        {"a cube wholly in view creeps out of it", 60,
         [](Scene& s, int k) {
             s.wall(0, 0)->transform()->SetPosition({0.1f * static_cast<float>(k), 0, 0});
         }},
        {"a cube and the camera move along together, then the cube stops", 100,
         [](Scene& s, int k) {
             const float f = static_cast<float>(k);
             s.camera->transform()->SetPosition({0, 0, -10 + 0.2f * f});
             s.wall(0, 0)->transform()->SetPosition({0, 0, 0.2f * std::min(f, 40.0f)});
         }},
        {"cubes set to where they are every frame, then moved", 40,
         [](Scene& s, int k) {
             s.wall(2, 4)->transform()->SetPosition({k < 20 ? 2.0f : 2.5f, 4, 0});
             s.mid->transform()->SetPosition({0, k < 30 ? -3.0f : 30.0f, 3});
         }},
        {"a cube moved to a layer the camera does not draw, and back", 2,
         [](Scene& s, int k) {
             s.camera->cullingMask = ~(1u << 8);
             s.wall(0, 0)->SetLayer(k == 1 ? 8 : 0);
             s.wall(2, 0)->SetLayer(k == 2 ? 8 : 0);
         }},
        {"materials turned transparent in place, and back", 3,
         [](Scene& s, int k) {
             s.wallMaterial(0, 0).blend = k % 2 ? BlendMode::Transparent : BlendMode::Opaque;
             s.wallMaterial(2, 0).blend = k >= 2 ? BlendMode::Additive : BlendMode::Opaque;
         }},
        {"materials' render queues changed in place", 2,
         [](Scene& s, int k) {
             s.wallMaterial(-2, 0).renderQueue = k == 1 ? 10 : 0;
             s.wallMaterial(2, 4).renderQueue = k == 2 ? -10 : 0;
         }},
        {"a group emptied, filled again, and joined by another renderer", 3,
         [](Scene& s, int k) {
             s.wall(0, 0)->GetComponent<MeshRenderer>()->SetEnabled(k != 1);
             auto* spare = s.spare->GetComponent<MeshRenderer>();
             spare->SetSharedMaterial(
                 k == 3 ? s.wall(0, 0)->GetComponent<MeshRenderer>()->sharedMaterial()
                        : s.far->GetComponent<MeshRenderer>()->sharedMaterial());
             spare->SetEnabled(k == 3);
         }},
        {"a second camera pans across the wall", 80,
         [](Scene& s, int k) {
             s.Second().transform()->SetPosition({-10 + 0.25f * static_cast<float>(k), -2, -10});
         }},
        {"two cameras, one turning and changing what it draws", 60,
         [](Scene& s, int k) {
             Camera& second = s.Second();
             second.transform()->SetEulerAngles({0, 0.5f * static_cast<float>(k), 0});
             second.cullingMask = (k / 10) % 2 ? ~(1u << 3) : ~0u;
             s.camera->transform()->SetPosition({0.05f * static_cast<float>(k), 0, -10});
         }},
        {"glass passing by as the camera moves, drawn back to front", 80,
         [](Scene& s, int k) {
             s.Glass(0);
             s.camera->transform()->SetPosition({-6 + 0.15f * static_cast<float>(k), 1, -10});
         }},
        {"glass coming and going, as many each frame", 20,
         [](Scene& s, int k) {
             s.Glass(0).GetComponent<MeshRenderer>()->SetEnabled(k < 10);
             s.Glass(2).GetComponent<MeshRenderer>()->SetEnabled(k >= 10);
             s.camera->transform()->SetPosition({0.3f * static_cast<float>(k), 1, -10});
         }},
        {"a cube collected every frame moved to the layer only a second camera draws", 1,
         [](Scene& s, int k) {
             s.Second().cullingMask = 1u << 9;
             s.Collected().SetLayer(k == 1 ? 9 : 0);
         }},
        {"a label the camera pans past, turning as it goes", 90,
         [](Scene& s, int k) {
             s.Label();
             const float f = static_cast<float>(k);
             s.camera->transform()->SetPosition({-14 + 0.35f * f, 1, -10});
             SetEuler(s, {0, 0.1f * f, 0});
         }},
        {"a label moved and given new text while the camera stands", 3,
         [](Scene& s, int k) {
             TextMesh& label = s.Label();
             label.transform()->SetPosition({k >= 1 ? 30.0f : 2.0f, 1, 2});
             label.anchor = ui::TextAnchor::MiddleRight;
             label.text = k >= 2 ? std::string(60, 'W') : "Hi";
             if (k == 3) label.transform()->SetPosition({60, 1, 2});
         }},
        {"a cube collected every frame joining the row's batch, coming and going", 40,
         [](Scene& s, int k) {
             s.Collected().SetActive(k % 3 != 0);
             s.camera->transform()->SetPosition({0.1f * static_cast<float>(k), 0, -10});
         }},
        // A group straddling the edge tests again only its slots nearest to changing while
        // the others' answers hold; a small group that moved is tightened before its test.
        {"camera sways before the row, its cubes crossing both edges", 150,
         [](Scene& s, int k) {
             const float f = static_cast<float>(k);
             s.camera->transform()->SetPosition({0.3f + 4.0f * std::sin(0.05f * f), 0, -10});
         }},
        {"camera turns back and forth before the row", 120,
         [](Scene& s, int k) {
             SetEuler(s, {0, 14.0f * std::sin(0.06f * static_cast<float>(k)), 0});
         }},
        {"camera swings round its view before the row", 90,
         [](Scene& s, int k) {
             SetEuler(s, {0, 0, 40.0f * std::sin(0.05f * static_cast<float>(k))});
         }},
        {"the row's cubes near one edge held still while the camera steps off the other", 60,
         [](Scene& s, int k) {
             // The cubes just inside the left edge stay nearest to changing; those beyond
             // the right edge come in one by one.
             s.camera->transform()->SetPosition(
                 {0.45f + 0.12f * static_cast<float>(k), 0, -10 - 0.2f * static_cast<float>(k)});
         }},
        {"camera inches along the row, then a cube of it far from the edges jumps out", 40,
         [](Scene& s, int k) {
             s.camera->transform()->SetPosition({0.02f * static_cast<float>(k), 0, -10});
             s.mid->transform()->SetPosition({0, k < 30 ? -3.0f : 30.0f, 3});
         }},
        {"camera backs away from the row, turning faster and faster", 80,
         [](Scene& s, int k) {
             const float f = static_cast<float>(k);
             s.camera->transform()->SetPosition({0.3f, 0, -10 - 0.6f * f});
             SetEuler(s, {0, 0.004f * f * f, 0});
         }},
        {"a cube and the camera move along together, the cube bobbing across the bottom edge", 80,
         [](Scene& s, int k) {
             const float f = static_cast<float>(k);
             s.camera->transform()->SetPosition({0, 0, -10 + 0.25f * f});
             s.wall(0, -4)->transform()->SetPosition(
                 {0.02f * f, -5.3f + 0.5f * std::sin(0.4f * f), 0.25f * f});
         }},
    };
    for (const History& h : histories) {
        SCOPED_TRACE(h.what);
        BackendScope scope;
        std::vector<std::vector<std::string>> lived;
        {
            Scene s;
            for (int k = 0; k <= h.last; ++k) {
                h.at(s, k);
                s.world.Step(0.02);
                lived.push_back(Drawn(scope.backend, s.world));
            }
        }
        EXPECT_NE(lived.front(), lived.back()) << "the history changes what is seen";
        for (int k = 0; k <= h.last; ++k) {
            Scene fresh;
            h.at(fresh, k);
            fresh.world.Step(0.02);
            ASSERT_EQ(lived[k], Drawn(scope.backend, fresh.world)) << "state " << k;
        }
    }
}

// A world-space text keeps its bounding sphere while it stands still: moved or given new
// text, it is culled by where it is now.
TEST(KeptCoverage, TextIsCulledWhereItIsNow) {
    BackendScope scope;
    World world;
    world.CreateGameObject("cam")->AddComponent<Camera>()->transform()->SetPosition({0, 0, -10});
    GameObject* label = world.CreateGameObject("label");
    auto* text = label->AddComponent<TextMesh>();
    text->text = "Hi";
    auto drawn = [&] {
        world.Step(0.02);
        return world.GetService<RenderPipeline>().lastFrame().instances;
    };
    EXPECT_EQ(drawn(), 1);
    label->transform()->SetPosition({200, 0, 0});
    EXPECT_EQ(drawn(), 0);
    label->transform()->SetPosition({0, 0, 0});
    EXPECT_EQ(drawn(), 1);
    // A long line reaching into view from a label whose origin is outside.
    label->transform()->SetPosition({12, 0, 0});
    text->anchor = ui::TextAnchor::MiddleRight;
    text->characterSize = 0.5f;
    EXPECT_EQ(drawn(), 0);
    text->text = std::string(80, 'W');
    EXPECT_EQ(drawn(), 1);
}
