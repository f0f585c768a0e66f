// Arbitrary bytes as a sound file: decoded as a clip or refused, never a crash.
#include <cstdint>
#include <string_view>

#include "kiln/audio/AudioClip.h"
#include "kiln/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kiln::Log::SetConsoleEnabled(false);
    kiln::AudioClip::FromWavBytes(std::string_view(reinterpret_cast<const char*>(data), size),
                                  "fuzz.wav");
    return 0;
}
