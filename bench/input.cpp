// Input: the per-frame cost of rebuilding the input state, and input-script parsing.
#include <benchmark/benchmark.h>

#include <string>

#include "kiln/core/World.h"
#include "kiln/input/InputScript.h"
#include "kiln/input/InputSystem.h"

namespace {

// A frame with `fingers` fingers each moving once, plus a gesture subscriber.
void BM_InputFrameWithMovingFingers(benchmark::State& state) {
    const int fingers = static_cast<int>(state.range(0));
    kiln::World world;
    auto& input = world.GetService<kiln::InputSystem>();
    int taps = 0;
    input.Subscribe(kiln::GestureType::Tap, [&](const kiln::Gesture&) { ++taps; });
    for (int f = 0; f < fingers; ++f)
        input.PointerDown({10.0f * f, 10}, f);
    input.ApplyFrame();
    float x = 0;
    for (auto _ : state) {
        x += 1;
        for (int f = 0; f < fingers; ++f)
            input.PointerMove({10.0f * f + x, 10}, f);
        input.ApplyFrame();
        benchmark::DoNotOptimize(input.touches().data());
    }
    state.SetItemsProcessed(state.iterations() * fingers);
}
BENCHMARK(BM_InputFrameWithMovingFingers)->Arg(1)->Arg(10);

// Parsing a long recorded drag: one move per frame.
void BM_ParseInputScript(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    std::string text = "1 down 100 100\n";
    for (int i = 2; i < lines; ++i)
        text += std::to_string(i) + " move " + std::to_string(100 + i % 300) + ".5 200.25\n";
    text += std::to_string(lines) + " up\n";
    for (auto _ : state) {
        kiln::InputScript script;
        std::string error;
        benchmark::DoNotOptimize(kiln::InputScript::Parse(text, "bench.txt", script, error));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_ParseInputScript)->Arg(10000);

}  // namespace
