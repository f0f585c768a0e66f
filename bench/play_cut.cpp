// The real play scene while its cut block is being cut: the first map built by the level
// controller with a new player's data, the run started and left unsteered; once the runner's
// cutting tool is inside the block, 240 frames of 1/60 s are timed one by one (logic,
// physics, UI, no rendering). Prints {"scenario": "playcut", "cubes", "frames",
// "median_us_per_frame", "mean_us_per_frame", "broken"} per run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "game/core/Const.h"
#include "game/core/CoreComponents.h"
#include "game/core/GameContral.h"
#include "game/data/DataContral.h"
#include "game/runner/CutBlock.h"
#include "game/runner/Group.h"
#include "game/runner/RunPlayer.h"
#include "kiln/assets/EngineComponents.h"
#include "kiln/assets/Instantiate.h"
#include "kiln/core/Log.h"
#include "kiln/core/World.h"
#include "kiln/storage/SaveStore.h"

namespace {

using namespace meltrun;

constexpr double kFrame = 1.0 / 60;
constexpr int kTimedFrames = 240;

void BM_PlaySceneWhileCutting(benchmark::State& state) {
    kiln::Log::SetConsoleEnabled(false);
    kiln::RegisterEngineComponents();
    RegisterGameComponents();
    const auto folder = std::filesystem::temp_directory_path() / "meltrun_bench_play_cut";
    for (auto _ : state) {
        std::filesystem::remove_all(folder);
        kiln::SaveStore store(folder.string());
        DataContral::SetStore(&store);
        kiln::World world;
        bool loaded = false;
        DataContral::LoadData([&loaded] { loaded = true; });
        for (int i = 0; i < 10 && !loaded; ++i)
            world.Step(kFrame);
        kiln::Instantiate("UI/UIRoot");
        DataContral::TestLv = 1;
        kiln::Instantiate("Scenes/S1");
        world.StepFrames(40, kFrame);
        GameContral* level = GameContral::Inst();
        if (!level || !level->player || !level->cutBlock) {
            state.SkipWithError("the play scene did not build");
            return;
        }
        level->StartPlay();
        RunPlayer* runner = level->player;
        // Until the tool is in the block: cutting, and slowed down.
        for (int i = 0; i < 60 * 60; ++i) {
            if (runner->m_State == PlayerState::Cut &&
                runner->m_TargetSpeed < Const::PlayerMoveSpeed)
                break;
            world.Step(kFrame);
        }
        const Group* cubes = level->cutBlock->CubeGroup;
        const size_t before = cubes->CubeList.size();
        std::vector<double> us;
        us.reserve(kTimedFrames);
        for (int i = 0; i < kTimedFrames; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            world.Step(kFrame);
            us.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                    .count());
        }
        double sum = 0;
        for (double u : us)
            sum += u;
        std::nth_element(us.begin(), us.begin() + us.size() / 2, us.end());
        std::printf(
            "{\"scenario\": \"playcut\", \"cubes\": %d, \"frames\": %d, "
            "\"median_us_per_frame\": %.2f, \"mean_us_per_frame\": %.2f, \"broken\": %d}\n",
            cubes->FullNum, kTimedFrames, us[us.size() / 2], sum / kTimedFrames,
            static_cast<int>(before - cubes->CubeList.size()));
        DataContral::TestLv = -1;
        DataContral::Reset();
        DataContral::SetStore(nullptr);
    }
}
BENCHMARK(BM_PlaySceneWhileCutting)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
