// Scenario "cutblock": a cutting tool swinging through a block of cubes with the game's own
// components (Group, BaseCube, CuttingHand) through the engine's frame loop: frames of
// 1/60 s, physics steps of 0.02 s, no rendering. Cube (i, j, k) of 0.25 is centred at
// x = -3 + 0.125 + 0.25 i, y = 0.125 + 0.25 j, z = 10.125 + 0.25 k, with 10 hit points; the
// tool (a trigger sphere of radius 0.5, 12.5 hit points a second) rides a kinematic body at
// y = 0.75, z = 9 + 0.35 t, x = 2.5 sin(2 pi t / 4) for 60 simulated seconds.
//
// Prints one JSON line per size: {"scenario", "cubes", "frames", "wall_s", "broken", "money",
// "median_us_per_frame", "mean_us_per_frame", "allocs_per_frame"}; the median covers every frame,
// the first physics step (which registers the cubes) included; allocations are counted from the
// second frame on.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <numbers>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "game/core/CoreComponents.h"
#include "game/runner/BaseCube.h"
#include "game/runner/ChildTriggerEvent.h"
#include "game/runner/CuttingHand.h"
#include "game/runner/Group.h"
#include "kiln/core/World.h"
#include "kiln/physics/Colliders.h"
#include "kiln/physics/Rigidbody.h"

namespace {

using namespace meltrun;

constexpr double kFrame = 1.0 / 60;
constexpr int kFrames = 3600;  // 60 s

void BM_CutBlockScenario(benchmark::State& state) {
    const int nx = static_cast<int>(state.range(0));
    const int ny = static_cast<int>(state.range(1));
    const int nz = static_cast<int>(state.range(2));
    RegisterGameComponents();
    for (auto _ : state) {
        kiln::World world;
        world.BeginConstruction();
        kiln::GameObject* holder = world.CreateGameObject("Cubes");
        for (int k = 0; k < nz; ++k)
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i) {
                    kiln::GameObject* cube = world.CreateGameObject("Cube", holder->transform());
                    cube->SetLayer(Group::kCubeLayer);
                    cube->transform()->SetPosition({-3 + 0.125f + 0.25f * static_cast<float>(i),
                                                    0.125f + 0.25f * static_cast<float>(j),
                                                    10.125f + 0.25f * static_cast<float>(k)});
                    cube->transform()->SetLocalScale({0.25f, 0.25f, 0.25f});
                }
        auto* group = holder->AddComponent<Group>();
        group->Creat();
        world.EndConstruction(holder);

        world.BeginConstruction();
        kiln::GameObject* tool = world.CreateGameObject("Tool");
        auto* body = tool->AddComponent<kiln::Rigidbody>();
        body->SetKinematic(true);
        world.CreateGameObject("AttackPoint", tool->transform());
        kiln::GameObject* edge = world.CreateGameObject("Edge", tool->transform());
        edge->SetLayer(10);
        edge->AddComponent<ChildTriggerEvent>();
        auto* sphere = edge->AddComponent<kiln::CapsuleCollider>();
        sphere->SetTrigger(true);
        sphere->SetRadius(0.5f);
        sphere->SetHeight(1.0f);  // no longer than wide: a sphere
        auto* hand = tool->AddComponent<CuttingHand>();
        hand->LV = 1;  // 12.5 hit points a second
        world.EndConstruction(tool);

        std::vector<double> frameUs;
        frameUs.reserve(kFrames);
        long long allocationsAfterFirst = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < kFrames; ++f) {
            if (f == 1) allocationsAfterFirst = bench::AllocationCount();
            const double t = f * kFrame;
            tool->transform()->SetPosition(
                {2.5f * static_cast<float>(std::sin(2 * std::numbers::pi * t / 4)), 0.75f,
                 9 + 0.35f * static_cast<float>(t)});
            const auto before = std::chrono::steady_clock::now();
            world.Step(kFrame);
            frameUs.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - before)
                    .count());
        }
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const long long allocations = bench::AllocationCount() - allocationsAfterFirst;
        std::vector<double> sorted = frameUs;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        const double median = sorted[sorted.size() / 2];
        const double mean = wall * 1e6 / kFrames;
        const int cubes = nx * ny * nz;
        const int broken = cubes - static_cast<int>(group->CubeList.size());
        const double money = broken * static_cast<double>(BaseCube::Reward());
        std::printf(
            "{\"scenario\": \"cutblock\", \"cubes\": %d, \"frames\": %d, \"wall_s\": %.4f, "
            "\"broken\": %d, \"money\": %.0f, \"median_us_per_frame\": %.3f, "
            "\"mean_us_per_frame\": %.3f, \"allocs_per_frame\": %.3f}\n",
            cubes, kFrames, wall, broken, money, median, mean,
            static_cast<double>(allocations) / (kFrames - 1));
        state.counters["broken"] = broken;
        state.counters["median_us_per_frame"] = median;
    }
}

BENCHMARK(BM_CutBlockScenario)
    ->Args({24, 12, 6})
    ->Args({48, 24, 6})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
