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
//
// BOTPLAY_ALLOCATION_SITES=N also prints, to stderr, the N call stacks that allocated most
// often in quiet frames, as `binary(+offset)` lines that addr2line names:
//   BOTPLAY_ALLOCATION_SITES=20 build/release/bench/bench_botplay --benchmark_filter=BotPlays
//   addr2line -f -C -e build/release/bench/bench_botplay 0x<offset> ...
#include <benchmark/benchmark.h>

#include <execinfo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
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

// Call stacks of the allocations made in quiet frames, counted by stack.
class QuietSites {
  public:
    explicit QuietSites(int top) : top_(top) {
        void* warm[2];
        backtrace(warm, 2);  // the unwinder loads (and allocates) on first use
    }
    void BeginFrame() {
        count_ = 0;
        active_ = this;
        bench::SetAllocationHook(&Record);
    }
    void EndFrame(bool quiet) {
        bench::SetAllocationHook(nullptr);
        active_ = nullptr;
        if (!quiet) return;
        for (int i = 0; i < std::min(count_, kPerFrame); ++i)
            ++counts_[std::vector<void*>(stacks_[i].begin(), stacks_[i].begin() + depths_[i])];
    }
    void Print() const {
        std::vector<std::pair<long long, const std::vector<void*>*>> order;
        for (const auto& [stack, n] : counts_)
            order.push_back({n, &stack});
        std::sort(order.begin(), order.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        for (size_t i = 0; i < order.size() && i < static_cast<size_t>(top_); ++i) {
            const std::vector<void*>& stack = *order[i].second;
            std::fprintf(stderr, "%lld allocations in quiet frames from:\n", order[i].first);
            char** names = backtrace_symbols(stack.data(), static_cast<int>(stack.size()));
            for (size_t k = 0; names && k < stack.size(); ++k)
                std::fprintf(stderr, "    %s\n", names[k]);
            std::free(names);
        }
    }

  private:
    static constexpr int kDepth = 14;
    static constexpr int kSkip = 3;  // the hook, Record and operator new
    static constexpr int kPerFrame = 512;
    static void Record() {
        QuietSites* s = active_;
        if (!s || s->inHook_) return;
        if (s->count_ < kPerFrame) {
            s->inHook_ = true;
            std::array<void*, kDepth + kSkip> raw;
            const int n = backtrace(raw.data(), static_cast<int>(raw.size()));
            const int kept = std::max(n - kSkip, 0);
            std::copy(raw.begin() + std::min(n, kSkip), raw.begin() + n,
                      stacks_[s->count_].begin());
            depths_[s->count_] = kept;
            s->inHook_ = false;
        }
        ++s->count_;
    }
    static inline QuietSites* active_ = nullptr;
    static inline std::array<std::array<void*, kDepth>, kPerFrame> stacks_{};
    static inline std::array<int, kPerFrame> depths_{};
    int top_;
    int count_ = 0;
    bool inHook_ = false;
    std::map<std::vector<void*>, long long> counts_;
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
        std::unique_ptr<QuietSites> sites;
        if (const char* top = std::getenv("BOTPLAY_ALLOCATION_SITES"))
            sites = std::make_unique<QuietSites>(std::atoi(top));
        for (int i = 0; i < 20000 && log.results() == 0; ++i) {
            const unsigned long long createdBefore = game.world.objectsCreated();
            const unsigned long long takenBefore = pool.taken();
            if (sites) sites->BeginFrame();
            const long long before = bench::AllocationCount();
            const auto start = Clock::now();
            game.world.Step(kFrame);
            us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            const long long made = bench::AllocationCount() - before;
            const bool quiet =
                game.world.objectsCreated() == createdBefore && pool.taken() == takenBefore;
            if (sites) sites->EndFrame(quiet);
            allocationsPerFrame.push_back(static_cast<double>(made));
            allocations += made;
            if (made > 0) ++framesAllocating;
            if (quiet) {
                ++quietFrames;
                quietAllocations += made;
                if (made > 0) ++quietFramesAllocating;
            }
        }
        if (sites) sites->Print();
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
