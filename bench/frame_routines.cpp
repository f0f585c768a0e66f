// A World frame with many routines resumed every frame, or waiting on game time.
//
//   bench_frame_routines
#include <benchmark/benchmark.h>

#include "kiln/core/World.h"
#include "kiln/routine/RoutineScheduler.h"

using namespace kiln;

namespace {

// Times World::Step with many routines alive, either all resumed every frame or all asleep, so the
// two runs set the cost of resuming against that of waiting.
constexpr double kFrame = 1.0 / 60.0;

struct Ticker : Component {
    long long ticks = 0;
    Routine EveryFrame() {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
    Routine Sleeper() {
        // 3600 s is 216,000 frames of 1/60 s, so a sleeper hardly ever wakes while being timed.
        for (;;)
            co_await WaitForSeconds(3600.0);
    }
};

void BM_Routines(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool sleeping = state.range(1) != 0;
    World world;
    for (int i = 0; i < count; ++i) {
        auto* t = world.CreateGameObject("r")->AddComponent<Ticker>();
        StartRoutine(t, sleeping ? t->Sleeper() : t->EveryFrame());
    }
    // Untimed frames, so that setting up the routines stays out of the figures.
    world.StepFrames(2, kFrame);
    for (auto _ : state)
        world.Step(kFrame);
    state.counters["routines"] = count;
}

}  // namespace

BENCHMARK(BM_Routines)
    ->ArgNames({"routines", "sleeping"})
    ->Args({1'000, 0})
    ->Args({1'000, 1})
    ->Unit(benchmark::kMicrosecond);
