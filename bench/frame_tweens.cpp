// A World frame with many running tweens (looping forever, so they keep running).
//
//   bench_frame_tweens --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "kiln/core/World.h"
#include "kiln/tween/Tweens.h"

using namespace kiln;

namespace {

// Three benchmarks fill a World with endlessly looping tweens, let Settle run and check them, then
// time nothing but Step. They differ in what is driven: transforms, plain floats through
// callbacks, or transforms inside sequences.
constexpr double kFrame = 1.0 / 60.0;

// Runs two untimed frames, then compares the active tweens with the number expected. On a mismatch
// SkipWithError keeps the caller's timed loop from running, so no figure is reported for the wrong
// load.
void Settle(World& world, benchmark::State& state, int tweens) {
    world.StepFrames(2, kFrame);
    if (tween::ActiveCount() != static_cast<size_t>(tweens)) state.SkipWithError("tweens missing");
}

// Transform tweens: 1/3 move, 1/3 scale, 1/3 one-axis local moves, on their own objects.
void BM_TransformTweens(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    World world;
    for (int i = 0; i < count; ++i) {
        Transform* t = world.CreateGameObject("t")->transform();
        const float f = static_cast<float>(i);
        switch (i % 3) {
            case 0:
                // Durations run from 0.5 to 1.1 s (i = 9 gives 0.7), which spreads the loop ends
                // over different frames.
                tween::DOMove(t, {f, 1, 2}, 0.5 + i % 7 * 0.1).SetLoops(-1, LoopType::Yoyo);
                break;
            case 1:
                tween::DOScale(t, 2.0f, 0.3).SetEase(Ease::OutBack).SetLoops(-1);
                break;
            default:
                tween::DOLocalMoveY(t, f, 0.7).SetEase(Ease::InOutSine).SetLoops(-1);
                break;
        }
    }
    Settle(world, state, count);
    for (auto _ : state)
        world.Step(kFrame);
    state.counters["tweens"] = count;
}

// Getter/setter float tweens on plain data.
void BM_FloatTweens(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    World world;
    // Sized once and never grown: the tween callbacks hold pointers to its elements.
    std::vector<float> values(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        tween::To([v] { return *v; }, [v](float x) { *v = x; }, 10.0f, 1.0)
            .SetLoops(-1, LoopType::Yoyo);
    }
    Settle(world, state, count);
    for (auto _ : state)
        world.Step(kFrame);
    benchmark::DoNotOptimize(values.data());
    state.counters["tweens"] = count;
}

// Sequences of 10 position tweens each (count = number of tweens inside them).
void BM_SequencedTweens(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    World world;
    // The count should be a multiple of 10, as the division drops any remainder: 1,000 gives 100
    // sequences.
    for (int s = 0; s < count / 10; ++s) {
        Transform* t = world.CreateGameObject("t")->transform();
        Sequence seq = tween::NewSequence();
        for (int i = 0; i < 10; ++i)
            seq.Append(tween::DOMoveX(t, static_cast<float>(i), 0.1));
        seq.SetLoops(-1);
    }
    // A sequence counts as one active tween here, whatever it contains.
    Settle(world, state, count / 10);
    for (auto _ : state)
        world.Step(kFrame);
    state.counters["tweens"] = count;
}

}  // namespace

// The run with 0 tweens gives the cost of the bare frame, to compare the others with.
BENCHMARK(BM_TransformTweens)->Arg(0)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloatTweens)->Arg(1'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SequencedTweens)->Arg(1'000)->Unit(benchmark::kMicrosecond);
