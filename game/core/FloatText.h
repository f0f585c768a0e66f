#pragma once
// Numbers as the game shows them.
#include <charconv>
#include <string>

namespace meltrun {

// The shortest text that reads back as the same float: "12.5", "3", "-0.25".
inline std::string FloatText(float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

}  // namespace meltrun
