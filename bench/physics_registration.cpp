// Loading colliders: n static trigger boxes registered by the first physics step, laid out
// in a line along the track (+z, in order) or packed in a block of 0.25-unit cubes; and a
// runner playing an n-item track, where every frame should cost about the same whatever
// the track's length (no later frame pays for the registrations).
//
//   build/release/bench/bench_physics_registration
//
// BM_FirstStep's time is the first step alone (creating the objects is not timed).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "kiln/core/World.h"
#include "kiln/physics/Colliders.h"
#include "kiln/physics/PhysicsWorld.h"
#include "kiln/physics/Rigidbody.h"

namespace {

using namespace kiln;

constexpr float kCube = 0.25f;
constexpr float kItemSpacing = 1.5f;  // along z, between items of a track

class CountTouches : public Component {
  public:
    long long touches = 0;
    void OnTriggerEnter(Collider*) override { ++touches; }
    void OnTriggerExit(Collider*) override { ++touches; }
};

void AddTrigger(const Vector3& position) {
    GameObject* g = GameObject::Create("Item");
    g->transform()->SetPosition(position);
    auto* box = g->AddComponent<BoxCollider>();
    box->SetSize(Vector3(kCube));
    box->SetTrigger(true);
    g->AddComponent<CountTouches>();
}

// Items alternate across the lane so that a runner in the middle touches some of them.
Vector3 LinePosition(int i) {
    return {static_cast<float>(i % 3 - 1) * 0.5f, 0.5f, static_cast<float>(i) * kItemSpacing};
}

void BuildLine(int n) {
    for (int i = 0; i < n; ++i)
        AddTrigger(LinePosition(i));
}

// A block with a 24 x 24 footprint, as deep as the count needs (6,912 = 24 x 24 x 12).
void BuildBlock(int n) {
    constexpr int side = 24;
    for (int i = 0; i < n; ++i) {
        const int x = i % side, y = (i / side) % side, z = i / (side * side);
        AddTrigger({(static_cast<float>(x) + 0.5f) * kCube, (static_cast<float>(y) + 0.5f) * kCube,
                    (static_cast<float>(z) + 0.5f) * kCube});
    }
}

void FirstStep(benchmark::State& state, void (*build)(int)) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        build(n);
        state.ResumeTiming();
        world->Step(0.02);
        state.PauseTiming();
        benchmark::DoNotOptimize(world->GetService<PhysicsWorld>().stats().colliders);
        world.reset();
        state.ResumeTiming();
    }
    state.counters["colliders"] = n;
}

void BM_FirstStepLine(benchmark::State& state) {
    FirstStep(state, BuildLine);
}
void BM_FirstStepBlock(benchmark::State& state) {
    FirstStep(state, BuildBlock);
}

// A kinematic trigger runner runs the whole track at the game's pace (one fixed step a
// frame); Time is the mean frame, the first one (which registers the track) included.
void BM_PlayTrack(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const float length = static_cast<float>(n) * kItemSpacing;
    const float speed = 12.0f;  // units per second
    const int frames = static_cast<int>(length / (speed * 0.02f)) + 1;
    long long touches = 0;
    double worstMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        BuildLine(n);
        GameObject* runner = GameObject::Create("Runner");
        auto* sphere = runner->AddComponent<SphereCollider>();
        sphere->SetRadius(0.4f);
        sphere->SetTrigger(true);
        runner->AddComponent<Rigidbody>()->SetKinematic(true);
        auto* counter = runner->AddComponent<CountTouches>();
        state.ResumeTiming();
        for (int f = 0; f < frames; ++f) {
            const auto t0 = std::chrono::steady_clock::now();
            runner->transform()->SetPosition({0, 0.5f, static_cast<float>(f) * speed * 0.02f});
            world->Step(0.02);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count();
            if (ms > worstMs) worstMs = ms;
        }
        state.PauseTiming();
        touches = counter->touches;
        world.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    state.counters["touches"] = static_cast<double>(touches);
    state.counters["worst_frame_ms"] = worstMs;
    state.counters["us_per_frame"] =
        benchmark::Counter(static_cast<double>(frames) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_FirstStepLine)
    ->Arg(300)
    ->Arg(3000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);
BENCHMARK(BM_FirstStepBlock)
    ->Arg(300)
    ->Arg(6912)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);
BENCHMARK(BM_PlayTrack)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);
