/*
 * Builds a small WAV image in memory and writes byte strings to disk for tests that need a real
 * path to load. WavBytes returns the bytes and WriteFile takes such a string, so a test can also
 * store a shortened or altered one.
 */
#pragma once
// Writes small PCM WAV files for the audio tests.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace kiln::test {

// 16-bit PCM, silent except for a ramp, `frames` sample frames long.
inline std::string WavBytes(int frequency, int channels, int frames) {
    std::string out;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<char>(v & 0xff));
        out.push_back(static_cast<char>(v >> 8));
    };
    // Each sample takes two bytes, so 100 stereo frames give 400 data bytes and a RIFF size of
    // 436.
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames * channels * 2);
    out += "RIFF";
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(frequency));
    u32(static_cast<std::uint32_t>(frequency * channels * 2));
    u16(static_cast<std::uint16_t>(channels * 2));
    u16(16);
    out += "data";
    u32(dataBytes);
    // The cast wraps: sample 1772 is 65564, stored as 28.
    for (int i = 0; i < frames * channels; ++i)
        u16(static_cast<std::uint16_t>(i * 37));
    return out;
}

inline std::string WriteFile(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = std::filesystem::path(TEST_OUTPUT_DIR) / "audio" / name;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

}  // namespace kiln::test
