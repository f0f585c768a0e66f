// Arbitrary bytes as a save file: Load must return a record or set the file aside, never
// crash, and a later Save must succeed.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "kiln/core/Log.h"
#include "kiln/storage/SaveStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder =
        (std::filesystem::temp_directory_path() / ("kiln-fuzz-save-" + std::to_string(getpid())))
            .string();
    static bool once = [] {
        kiln::Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)once;
    std::filesystem::remove_all(folder);
    kiln::SaveStore store(folder);
    std::ofstream(store.PathFor("record"), std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    auto record = store.Load("record");
    std::string error;
    if (!store.Save("record", record ? *record : nlohmann::json::object(), &error)) {
        std::fprintf(stderr, "save refused after a load: %s\n", error.c_str());
        __builtin_trap();
    }
    return 0;
}
