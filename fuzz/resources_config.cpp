// Arbitrary bytes as Config/ResourcesConfig.json: read as a configuration or refused with a
// message naming the file, never a crash.
#include <cstdint>
#include <string>

#include "game/data/ResourcesConfig.h"
#include "kiln/assets/Resources.h"
#include "kiln/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kiln::Log::SetConsoleEnabled(false);
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto document = kiln::ParseJsonText(text, "ResourcesConfig.json", error);
    if (!document) return 0;
    if (!meltrun::ResourcesConfig::FromJson(*document, "ResourcesConfig.json", error) &&
        error.find("ResourcesConfig.json") == std::string::npos)
        __builtin_trap();  // a refusal names the file
    return 0;
}
