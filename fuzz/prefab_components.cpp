// Arbitrary bytes as a map or template: with every engine and game component registered,
// parsing must fail cleanly or yield a prefab that builds and runs a few frames without
// trouble, whatever its fields hold. A nested prefab path resolves to the shipped asset.
#include <cstdint>
#include <string>

#include "game/core/CoreComponents.h"
#include "game/data/DataContral.h"
#include "kiln/assets/EngineComponents.h"
#include "kiln/assets/Instantiate.h"
#include "kiln/assets/Resources.h"
#include "kiln/core/Log.h"
#include "kiln/core/World.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
        kiln::Log::SetConsoleEnabled(false);
        kiln::RegisterEngineComponents();
        meltrun::RegisterGameComponents();
        return true;
    }();
    (void)once;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto document = kiln::ParseJsonText(text, "fuzz.json", error);
    if (!document) return 0;
    kiln::NestedPrefabLoader loader = [](const std::string& path, std::string& nestedError) {
        return kiln::Resources::Load(path, nestedError);
    };
    kiln::PrefabPtr prefab = kiln::ParsePrefab("Fuzz", "fuzz.json", *document, loader, error);
    if (!prefab) return 0;
    {
        kiln::World world;
        if (kiln::Instantiate(world, *prefab)) world.StepFrames(3, 1.0 / 60);
    }
    meltrun::DataContral::Reset();
    return 0;
}
