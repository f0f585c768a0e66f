// Arbitrary bytes as an image file: decoded as a texture or refused with a message, never a
// crash, and never an allocation a real texture could not need.
#include <cstdint>
#include <string>

#include "kiln/render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto texture = kiln::Texture::FromMemory(data, size, "fuzz.png", &error);
    if (!texture && error.rfind("fuzz.png", 0) != 0) __builtin_trap();
    return 0;
}
