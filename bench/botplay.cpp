// The whole game as the headless player runs it (start-up, the level loop, logic, physics,
// UI, the null renderer), played by the bot from a fresh save:
//   BM_StartupToFirstPlayFrame  launch (the start scene) to the first frame of the play
//                               scene; the start-up's own timed waits pass on the fixed
//                               game clock and cost no wall time
//   BM_BotPlaysL5               every frame of a bot-played run of map L5, Start to the
//                               result panel: median and 90th percentile frame time, the
//                               heap allocations (all frames, and the median per frame),
//                               and the same for the quiet frames: those in which nothing
//                               was spawned (no game object created, nothing taken from
//                               the object pool), where steady state means none at all
// Each runs the game once per iteration and reports its figures as counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "game/bot/AutoPlay.h"
#include "game/core/CoreComponents.h"
#include "game/core/GameContral.h"
#include "game/core/GameScenes.h"
#include "game/core/LevelLog.h"
#include "game/data/DataContral.h"
#include "game/runner/RunPlayer.h"
#include "kiln/assets/EngineComponents.h"
#include "kiln/assets/ObjectPool.h"
#include "kiln/audio/Audio.h"
#include "kiln/core/Log.h"
#include "kiln/core/Screen.h"
#include "kiln/core/World.h"
#include "kiln/storage/SaveStore.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60;

// A fresh game as the headless player starts it: null sound, a 1080x1920 screen, an empty
// save folder, the start scene loaded, `map` forced (0: the level counter's map).
struct Game {
    explicit Game(int map) {
        static bool once = [] {
            kiln::Log::SetConsoleEnabled(false);
            kiln::RegisterEngineComponents();
            meltrun::RegisterGameComponents();
            kiln::Audio::Init(kiln::AudioOutput::Null);
            return true;
        }();
        (void)once;
        const auto folder = std::filesystem::temp_directory_path() / "meltrun_bench_botplay";
        std::filesystem::remove_all(folder);
        kiln::SaveStore::SetDefaultFolder(folder.string());
        kiln::Screen::SetSize(1080, 1920);
        meltrun::DataContral::Reset();
        meltrun::DataContral::TestLv = map > 0 ? map : -1;
        meltrun::RegisterGameScenes(world.scenes());
        world.LoadSceneNow(meltrun::kStartScene);
        world.GetService<meltrun::LevelLog>();
        meltrun::EnableAutoPlay(world);
    }
    ~Game() { meltrun::DataContral::TestLv = -1; }
    kiln::World world;
};

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}
double Percentile90(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + v.size() * 9 / 10, v.end());
    return v[v.size() * 9 / 10];
}

void BM_StartupToFirstPlayFrame(benchmark::State& state) {
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = Clock::now();
        Game game(0);
        int frames = 0;
        while (!meltrun::GameContral::Inst() && frames < 2000) {
            game.world.Step(kFrame);
            ++frames;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        state.counters["frames"] = frames;
    }
    state.counters["median_ms"] = Median(ms);
}
BENCHMARK(BM_StartupToFirstPlayFrame)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_BotPlaysL5(benchmark::State& state) {
    for (auto _ : state) {
        Game game(5);
        auto& log = game.world.GetService<meltrun::LevelLog>();
        std::vector<double> us, allocationsPerFrame;
        us.reserve(8000);
        allocationsPerFrame.reserve(8000);
        long long framesAllocating = 0, allocations = 0;
        long long quietFrames = 0, quietFramesAllocating = 0, quietAllocations = 0;
        // Up to the run's start, then every frame until the result panel opens.
        for (int i = 0; i < 5000 && !(meltrun::RunPlayer::Inst() &&
                                      meltrun::RunPlayer::Inst()->m_AutoMoveForward);
             ++i)
            game.world.Step(kFrame);
        const auto& pool = game.world.GetService<kiln::ObjectPool>();
        for (int i = 0; i < 20000 && log.results() == 0; ++i) {
            const unsigned long long createdBefore = game.world.objectsCreated();
            const unsigned long long takenBefore = pool.taken();
            const long long before = bench::AllocationCount();
            const auto start = Clock::now();
            game.world.Step(kFrame);
            us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            const long long made = bench::AllocationCount() - before;
            allocationsPerFrame.push_back(static_cast<double>(made));
            allocations += made;
            if (made > 0) ++framesAllocating;
            if (game.world.objectsCreated() == createdBefore && pool.taken() == takenBefore) {
                ++quietFrames;
                quietAllocations += made;
                if (made > 0) ++quietFramesAllocating;
            }
        }
        state.counters["frames"] = static_cast<double>(us.size());
        state.counters["median_us"] = Median(us);
        state.counters["p90_us"] = Percentile90(us);
        state.counters["frames_allocating"] = static_cast<double>(framesAllocating);
        state.counters["allocations"] = static_cast<double>(allocations);
        state.counters["allocs_per_frame_median"] = Median(allocationsPerFrame);
        state.counters["quiet_frames"] = static_cast<double>(quietFrames);
        state.counters["quiet_frames_allocating"] = static_cast<double>(quietFramesAllocating);
        state.counters["quiet_allocations"] = static_cast<double>(quietAllocations);
        state.counters["won"] = !log.entries().empty() && log.entries().back().result == "win";
    }
}
BENCHMARK(BM_BotPlaysL5)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
