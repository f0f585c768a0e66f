// The game's content: parsing each level map from disk, and building the play scene with it
// up to its first frame (level controller, runner, camera, pools, then the map).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/core/CoreComponents.h"
#include "game/core/GameContral.h"
#include "game/data/DataContral.h"
#include "kiln/assets/EngineComponents.h"
#include "kiln/assets/Instantiate.h"
#include "kiln/assets/Resources.h"
#include "kiln/core/Log.h"
#include "kiln/core/World.h"
#include "kiln/storage/SaveStore.h"

namespace {

void RegisterAll() {
    kiln::Log::SetConsoleEnabled(false);
    kiln::RegisterEngineComponents();
    meltrun::RegisterGameComponents();
}

std::string MapPath(int64_t n) {
    return "Map/L" + std::to_string(n);
}

// The shipped tables and a new player's records, loaded once for every later world.
void LoadNewPlayerOnce() {
    static std::unique_ptr<kiln::SaveStore> store;
    if (store) return;
    const auto folder = std::filesystem::temp_directory_path() / "meltrun_bench_content";
    std::filesystem::remove_all(folder);
    store = std::make_unique<kiln::SaveStore>(folder.string());
    meltrun::DataContral::SetStore(store.get());
    kiln::World world;
    bool loaded = false;
    meltrun::DataContral::LoadData([&loaded] { loaded = true; });
    for (int i = 0; i < 10 && !loaded; ++i)
        world.Step(1.0 / 60);
}

void BM_ParseMapFromDisk(benchmark::State& state) {
    RegisterAll();
    const std::string path = MapPath(state.range(0));
    for (auto _ : state) {
        kiln::Resources::ClearCache();
        std::string error;
        benchmark::DoNotOptimize(kiln::Resources::Load(path, error));
    }
}
BENCHMARK(BM_ParseMapFromDisk)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

void BM_PlaySceneToFirstFrame(benchmark::State& state) {
    RegisterAll();
    LoadNewPlayerOnce();
    meltrun::DataContral::TestLv = static_cast<int>(state.range(0));
    {
        kiln::World warm;  // prefabs parsed and cached, as after the first level
        kiln::Instantiate("Scenes/S1");
        warm.Step(1.0 / 60);
    }
    for (auto _ : state) {
        auto world = std::make_unique<kiln::World>();
        kiln::Instantiate("Scenes/S1");
        world->Step(1.0 / 60);
        benchmark::DoNotOptimize(meltrun::GameContral::Inst());
        state.PauseTiming();  // tearing the world down is not part of the start
        world.reset();
        state.ResumeTiming();
    }
    meltrun::DataContral::TestLv = -1;
}
BENCHMARK(BM_PlaySceneToFirstFrame)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

}  // namespace
