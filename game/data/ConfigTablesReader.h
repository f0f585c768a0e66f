#pragma once
// Reads the designers' table folder (<Table>.tsv for each of the seven tables) into one
// GameConfigurations message. Used by tools/tables2bin at build time; the game itself only
// reads the generated GameConfigurations.bin.
#include <filesystem>
#include <stdexcept>
#include <string>

#include "game/data/GameConfigurations.pb.h"

namespace meltrun {

// A missing or unreadable file, a bad cell (message: "<file>: line L, cell C (...)"), or an
// upgrade-item table with fewer than 21 rows.
class ConfigTablesError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class ConfigTablesReader {
  public:
    // File names, in the order the tables are read.
    static constexpr const char* kTables[] = {"AIData",    "HouseData", "IncomeData", "LengthData",
                                              "LevelData", "PowerData", "SpeedData"};

    // Lines of only white space are skipped here: in a designer's file they are blank lines,
    // not records (the plain DataTable reads them as a row with one empty cell).
    static config::GameConfigurations Read(const std::filesystem::path& folder);
};

}  // namespace meltrun
