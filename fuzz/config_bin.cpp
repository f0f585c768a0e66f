// Fuzzes the decoding and checking of GameConfigurations.bin: any bytes must be accepted
// or refused with a message, never crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/data/DataContral.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    meltrun::config::GameConfigurations decoded;
    std::string error;
    if (meltrun::DataContral::DecodeGameConfigurations(bytes, "fuzz.bin", &decoded, &error))
        meltrun::DataContral::ValidateGameConfigurations(decoded, "fuzz.bin", &error);
    return 0;
}
