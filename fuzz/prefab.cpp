// Arbitrary bytes as a prefab document: parsing must fail cleanly or yield a prefab that
// instantiates without trouble. A nested prefab path resolves to a second copy of the input.
#include <cstdint>
#include <string>

#include "kiln/assets/Instantiate.h"
#include "kiln/assets/Resources.h"
#include "kiln/core/Log.h"
#include "tests/kiln/assets/Probe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
        probe::RegisterProbe();
        kiln::Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)once;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto document = kiln::ParseJsonText(text, "fuzz.json", error);
    if (!document) return 0;
    int nestedLoads = 0;
    kiln::NestedPrefabLoader loader = [&](const std::string& path, std::string& nestedError) {
        // One level of nesting, of the same document without its own nesting.
        if (++nestedLoads > 4) {
            nestedError = "too many";
            return kiln::PrefabPtr();
        }
        return kiln::ParsePrefab(path, "nested.json", *document, nullptr, nestedError);
    };
    kiln::PrefabPtr prefab = kiln::ParsePrefab("Fuzz", "fuzz.json", *document, loader, error);
    if (!prefab) return 0;
    kiln::World world;
    kiln::GameObject* root = kiln::Instantiate(world, *prefab);
    if (root) world.StepFrames(2, 0.02);
    return 0;
}
