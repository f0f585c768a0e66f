// A moving parent drags its children: each frame the root moves, every descendant's world
// matrix is read (as the renderer does), a few ask for their world rotation (colliders), and
// one child is placed in world space (through its parent's inverse). Service lookups, which
// per-frame helpers make many times a frame, are timed beside it.
//
//   bench_transforms --benchmark_counters_tabular=true
// Argument: children under the root (each with one child of its own).
#include <benchmark/benchmark.h>

#include <vector>

#include "kiln/core/World.h"

using namespace kiln;

namespace {

void BM_MovingChain(benchmark::State& state) {
    const int children = static_cast<int>(state.range(0));
    World world;
    Transform* root = world.CreateGameObject("root")->transform();
    std::vector<Transform*> all;
    for (int i = 0; i < children; ++i) {
        Transform* c = world.CreateGameObject("part", root)->transform();
        c->SetLocalPosition({0.1f * static_cast<float>(i), 0.5f, 0});
        c->SetLocalEulerAngles({0, 10.0f * static_cast<float>(i), 0});
        c->SetLocalScale({1, 1.5f, 1});
        Transform* g = world.CreateGameObject("piece", c)->transform();
        g->SetLocalPosition({0, 0.25f, 0.1f});
        all.push_back(c);
        all.push_back(g);
    }
    float x = 0;
    for (auto _ : state) {
        x += 0.01f;
        root->SetPosition({x, 0, 2 * x});
        all.front()->SetPosition({x, 1, 0});
        for (Transform* t : all)
            benchmark::DoNotOptimize(t->localToWorldMatrix());
        for (size_t i = 0; i < all.size(); i += 8)
            benchmark::DoNotOptimize(all[i]->rotation());
    }
    state.counters["transforms"] = static_cast<double>(all.size());
}

struct Probe : WorldService {
    explicit Probe(World&) {}
    int value = 1;
};
template <int N>
struct Other : WorldService {
    explicit Other(World&) {}
};

void BM_ServiceLookup(benchmark::State& state) {
    World world;
    // Services made before the one looked up, as in the game (input, physics, tweens...).
    world.GetService<Other<1>>();
    world.GetService<Other<2>>();
    world.GetService<Other<3>>();
    world.GetService<Other<4>>();
    world.GetService<Other<5>>();
    world.GetService<Other<6>>();
    world.GetService<Probe>();
    for (auto _ : state)
        benchmark::DoNotOptimize(world.GetService<Probe>().value);
}

}  // namespace

BENCHMARK(BM_MovingChain)->Arg(25)->Arg(200)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_ServiceLookup);
