// A World frame over a scene of many components of which only a few have per-frame work.
// Components that do not override Update/FixedUpdate/LateUpdate leave the per-frame lists
// after their first frame, so the frame should cost the same with 1,000 or 100,000 of them.
//
//   bench_frame_components --benchmark_counters_tabular=true
// Arguments: idle components, busy components (Update override).
#include <benchmark/benchmark.h>

#include <memory>

#include "kiln/core/World.h"

using namespace kiln;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kIdlePerObject = 10;

struct Idle : Component {
    int value = 0;
    void Start() override { ++value; }
};

struct Busy : Component {
    float angle = 0;
    void Update() override {
        angle += 90.0f * static_cast<float>(world().time().deltaTime);
        transform()->SetLocalPosition({angle, 0, 0});
    }
};

std::unique_ptr<World> BuildScene(int idle, int busy) {
    auto world = std::make_unique<World>();
    for (int made = 0; made < idle;) {
        GameObject* go = world->CreateGameObject("idle");
        for (int i = 0; i < kIdlePerObject && made < idle; ++i, ++made)
            go->AddComponent<Idle>();
    }
    for (int i = 0; i < busy; ++i)
        world->CreateGameObject("busy")->AddComponent<Busy>();
    // Settle: Start runs, and idle components drop out of every per-frame list.
    world->StepFrames(10, kFrame);
    return world;
}

void BM_Frame(benchmark::State& state) {
    const int idle = static_cast<int>(state.range(0));
    const int busy = static_cast<int>(state.range(1));
    auto world = BuildScene(idle, busy);
    for (auto _ : state)
        world->Step(kFrame);
    state.counters["idle"] = idle;
    state.counters["busy"] = busy;
    state.counters["ns_per_busy"] = benchmark::Counter(
        static_cast<double>(busy),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_Frame)
    ->ArgNames({"idle", "busy"})
    ->Args({0, 100})
    ->Args({1'000, 100})
    ->Args({10'000, 100})
    ->Args({100'000, 100})
    ->Args({10'000, 1'000})
    ->Unit(benchmark::kMicrosecond);
