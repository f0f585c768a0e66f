// Prefab parsing and instantiation, pool reuse and save-store writes.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "kiln/assets/ComponentRegistry.h"
#include "kiln/assets/Instantiate.h"
#include "kiln/assets/ObjectPool.h"
#include "kiln/core/Log.h"
#include "kiln/storage/SaveStore.h"

namespace {

// Times four operations apart from each other: parsing a prefab from JSON, instantiating a parsed
// prefab, cycling an object through a pool, and saving a small record. The first three work on the
// same synthetic document, whose children each carry one BenchMover holding a number, a vector, a
// color, a string and a reference, so several kinds of field conversion are exercised. The
// component is registered before its document is parsed, in MakePrefab and again in the parse
// benchmark, which does not go through MakePrefab.
struct BenchMover : kiln::Component {
    float speed = 0;
    kiln::Vector3 axis{0, 1, 0};
    kiln::Color color;
    std::string label;
    kiln::Handle<kiln::Transform> target;
    static void DeclareFields(kiln::FieldTable<BenchMover>& f) {
        f.Add("speed", &BenchMover::speed)
            .Add("axis", &BenchMover::axis)
            .Add("color", &BenchMover::color)
            .Add("label", &BenchMover::label)
            .Add("target", &BenchMover::target);
    }
};

// A root with `count` children, each with a transform, one component and a reference.
nlohmann::json MakeDocument(int count) {
    nlohmann::json children = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        // The keys under "fields" repeat the strings given in DeclareFields, so a rename has to be
        // made in both places. Child 7, for example, is "Cube7" at (7, 0, 0).
        children.push_back({{"name", "Cube" + std::to_string(i)},
                            {"transform", {{"position", {i, 0, 0}}, {"rotation", {0, 90, 0}}}},
                            {"components",
                             {{{"type", "BenchMover"},
                               {"fields",
                                {{"speed", 2.5},
                                 {"axis", {0, 1, 0}},
                                 {"color", "#FF8000"},
                                 {"label", "cube"},
                                 {"target", ".."}}}}}}});
    }
    return {{"name", "Block"}, {"children", children}};
}

kiln::PrefabPtr MakePrefab(int count) {
    kiln::ComponentRegistry::Instance().Register<BenchMover>("BenchMover");
    std::string error;
    return kiln::ParsePrefab("Bench/Block", "Block.json", MakeDocument(count), nullptr, error);
}

void BM_ParsePrefab(benchmark::State& state) {
    kiln::ComponentRegistry::Instance().Register<BenchMover>("BenchMover");
    // Built once before the loop, so generating the JSON is not counted as parsing.
    const nlohmann::json doc = MakeDocument(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(
            kiln::ParsePrefab("Bench/Block", "Block.json", doc, nullptr, error));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParsePrefab)->Arg(10)->Arg(100)->Arg(1000)->Complexity();

void BM_InstantiatePrefab(benchmark::State& state) {
    kiln::PrefabPtr prefab = MakePrefab(static_cast<int>(state.range(0)));
    kiln::World world;
    for (auto _ : state) {
        kiln::GameObject* root = kiln::Instantiate(world, *prefab);
        // Destruction is left out of the timing, but it still happens on every pass so that the
        // world does not grow and slow down later iterations.
        state.PauseTiming();
        world.DestroyImmediate(root);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_InstantiatePrefab)->Arg(10)->Arg(100)->Arg(1000)->Complexity();

void BM_PoolTakeGive(benchmark::State& state) {
    kiln::World world;
    auto& pool = world.GetService<kiln::ObjectPool>();
    pool.AddTemplate("Block", MakePrefab(10));
    kiln::Transform* store = world.CreateGameObject("Store")->transform();
    // One object is prewarmed and each Take is followed by a Give, so at most one is out at a time
    // and the loop measures reuse, not construction.
    pool.Prewarm("Block", 1, store);
    for (auto _ : state) {
        kiln::GameObject* go = pool.Take("Block");
        pool.Give(go, store);
    }
}
BENCHMARK(BM_PoolTakeGive);

void BM_SaveStoreWrite(benchmark::State& state) {
    const std::string folder = std::filesystem::temp_directory_path() / "kiln-bench-save";
    kiln::SaveStore store(folder);
    // Every pass saves this same record under the same key.
    nlohmann::json record = {{"level", 3}, {"coins", 1250}, {"upgrades", {1, 2, 0, 4}}};
    for (auto _ : state)
        benchmark::DoNotOptimize(store.Save("progress", record));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveStoreWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
