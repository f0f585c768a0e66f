// Scenario "track": the runner's body sweeping through a row of pickups, through the game's
// own components and the engine's normal frame loop (frames of 1/60 s, physics steps of
// 0.02 s, no rendering).
//
//   300 trigger pickups (Item, box half extents 1.5, 1, 0.25) at z = 5 + k, x = 0;
//   the runner's body (a kinematic box, half extents 0.3, 0.9, 0.3, tagged "Player") at
//   z = 3.5 t, x = 2.5 sin(2 pi t / 3); 90 simulated seconds.
//
// A pickup is collected once (it hides itself). Prints one JSON line:
//   {"scenario", "frames", "wall_s", "broken" (pickups collected), "money" (their values),
//    "median_frame_us", "max_frame_us", "allocs_steady" (heap allocations in frames after
//    the first second, collecting frames included), "alloc_frames" (frames that allocated)}
//
//   ./build/release/bench/bench_track
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "game/runner/Item.h"
#include "game/runner/RunnerComponents.h"
#include "kiln/core/Time.h"
#include "kiln/core/World.h"
#include "kiln/physics/Colliders.h"
#include "kiln/physics/Rigidbody.h"

namespace {

using namespace kiln;
using meltrun::Item;

constexpr double kFrame = 1.0 / 60;
constexpr double kSeconds = 90;
constexpr int kPickups = 300;

// Moves the body along its path every frame, from the world's game time.
class ScriptedBody : public Component {
  protected:
    void Update() override {
        const float t = static_cast<float>(Time::time());
        transform()->SetPosition({2.5f * std::sin(2.0f * 3.14159265f * t / 3.0f), 0.9f, 3.5f * t});
    }
};

}  // namespace

int main() {
    World world;
    std::vector<Item*> pickups;
    for (int k = 0; k < kPickups; ++k) {
        GameObject* go = world.CreateGameObject("Pickup");
        go->transform()->SetPosition({0, 1, 5.0f + static_cast<float>(k)});
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize({3, 2, 0.5f});
        box->SetTrigger(true);
        auto* item = go->AddComponent<Item>();
        item->Value = 1;
        pickups.push_back(item);
    }
    GameObject* body = world.CreateGameObject("Runner");
    body->tag = "Player";
    body->SetLayer(9);
    body->transform()->SetPosition({0, 0.9f, 0});
    auto* box = body->AddComponent<BoxCollider>();
    box->SetSize({0.6f, 1.8f, 0.6f});
    box->SetTrigger(true);
    body->AddComponent<Rigidbody>()->SetKinematic(true);
    body->AddComponent<ScriptedBody>();

    const int frames = static_cast<int>(std::lround(kSeconds / kFrame));
    std::vector<double> frameUs;
    frameUs.reserve(static_cast<size_t>(frames));
    long long allocsSteady = 0;
    int allocFrames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f) {
        const long long before = bench::AllocationCount();
        const auto t0 = std::chrono::steady_clock::now();
        world.Step(kFrame);
        const auto t1 = std::chrono::steady_clock::now();
        const long long made = bench::AllocationCount() - before;
        frameUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        if (f >= 60) {
            allocsSteady += made;
            if (made > 0) ++allocFrames;
        }
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    int broken = 0;
    double money = 0;
    for (Item* item : pickups) {
        if (!item->gameObject()->activeSelf()) {
            ++broken;
            money += item->Value;
        }
    }
    std::vector<double> sorted = frameUs;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2),
                     sorted.end());
    const double median = sorted[sorted.size() / 2];
    const double worst = *std::max_element(frameUs.begin(), frameUs.end());
    std::printf(
        "{\"scenario\": \"track\", \"frames\": %d, \"wall_s\": %.4f, \"broken\": %d, "
        "\"money\": %.0f, \"median_frame_us\": %.3f, \"max_frame_us\": %.1f, "
        "\"allocs_steady\": %lld, \"alloc_frames\": %d}\n",
        frames, wall, broken, money, median, worst, allocsSteady, allocFrames);
    return 0;
}
