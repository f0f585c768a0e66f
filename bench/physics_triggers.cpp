// Static trigger cubes in a block with one kinematic trigger sphere sweeping through them:
// the cost of a fixed step (physics sync, trigger detection and callback delivery).
// It should not depend on how many cubes the sphere is not touching.
#include <benchmark/benchmark.h>

#include <cmath>

#include "kiln/core/World.h"
#include "kiln/physics/Colliders.h"
#include "kiln/physics/PhysicsWorld.h"
#include "kiln/physics/Rigidbody.h"

namespace {

using namespace kiln;

constexpr float kCube = 0.25f;
constexpr int kSteps = 3000;

class CountTouches : public Component {
  public:
    long long enters = 0, stays = 0, exits = 0;
    void OnTriggerEnter(Collider*) override { ++enters; }
    void OnTriggerStay(Collider*) override { ++stays; }
    void OnTriggerExit(Collider*) override { ++exits; }
};

void BM_TriggerSweep(benchmark::State& state) {
    const int nx = static_cast<int>(state.range(0));
    const int ny = static_cast<int>(state.range(1));
    const int nz = static_cast<int>(state.range(2));
    World world;
    for (int x = 0; x < nx; ++x)
        for (int y = 0; y < ny; ++y)
            for (int z = 0; z < nz; ++z) {
                GameObject* g = world.CreateGameObject("Cube");
                g->transform()->SetPosition({(static_cast<float>(x) + 0.5f) * kCube,
                                             (static_cast<float>(y) + 0.5f) * kCube,
                                             (static_cast<float>(z) + 0.5f) * kCube});
                auto* box = g->AddComponent<BoxCollider>();
                box->SetSize(Vector3(kCube));
                box->SetTrigger(true);
                g->AddComponent<CountTouches>();
            }
    GameObject* tool = world.CreateGameObject("Tool");
    auto* sphere = tool->AddComponent<SphereCollider>();
    sphere->SetRadius(0.5f);
    sphere->SetTrigger(true);
    tool->AddComponent<Rigidbody>()->SetKinematic(true);
    auto* touches = tool->AddComponent<CountTouches>();
    world.Step(0.02);  // registration of every cube happens once, here

    // Back and forth along x through the middle of the block, over the same span at every
    // size: both sizes touch the same cubes, and differ only in the ones left untouched.
    const float width = static_cast<float>(nx) * kCube;
    const float span = 1.8f, start = width * 0.5f - span * 0.5f;
    const float y = static_cast<float>(ny) * kCube * 0.5f,
                z = static_cast<float>(nz) * kCube * 0.5f;
    long long step = 0;
    size_t pairs = 0;
    for (auto _ : state) {
        const float phase = static_cast<float>(step % 1000) / 1000.0f;  // 0..1
        const float t = phase < 0.5f ? phase * 2 : 2 - phase * 2;
        tool->transform()->SetPosition({start + t * span, y + 0.013f, z + 0.007f});
        world.Step(0.02);
        pairs += world.GetService<PhysicsWorld>().stats().contacts;
        ++step;
    }
    state.counters["cubes"] = static_cast<double>(nx * ny * nz);
    state.counters["touching_per_step"] = static_cast<double>(pairs) / static_cast<double>(step);
    state.counters["stays"] = static_cast<double>(touches->stays);
    state.SetLabel("us per fixed step (Time column)");
}

BENCHMARK(BM_TriggerSweep)
    ->Args({12, 12, 12})
    ->Args({24, 24, 12})
    ->Iterations(kSteps)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
