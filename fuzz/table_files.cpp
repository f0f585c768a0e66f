// Arbitrary bytes as the designers' table folder: the input is cut at each 0x1E byte into
// the seven .tsv files in reading order (missing ones are empty). The folder must read into
// the tables or be refused with ConfigTablesError naming a file, never crash.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "game/data/ConfigTablesReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = (std::filesystem::temp_directory_path() /
                                       ("meltrun-fuzz-tables-" + std::to_string(getpid())))
                                          .string();
    std::filesystem::create_directories(folder);
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (const char* table : meltrun::ConfigTablesReader::kTables) {
        const size_t cut = rest.find('\x1e');
        std::ofstream(folder + "/" + table + ".tsv", std::ios::binary | std::ios::trunc)
            << rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    }
    try {
        meltrun::ConfigTablesReader::Read(folder);
    } catch (const meltrun::ConfigTablesError& e) {
        if (std::string_view(e.what()).find(".tsv") == std::string_view::npos) __builtin_trap();
    }
    return 0;
}
