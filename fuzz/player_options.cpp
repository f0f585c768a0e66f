// Arbitrary argument lists (NUL-separated) for the player's flag parser.
#include <cstdint>
#include <string>
#include <vector>

#include "app/PlayerOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args;
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    args.push_back(current);
    meltrun::PlayerOptions options;
    std::string error;
    if (meltrun::ParsePlayerOptions(args, options, error) == meltrun::ParseOutcome::Error &&
        error.empty())
        __builtin_trap();  // a refusal always says why
    return 0;
}
