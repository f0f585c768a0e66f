/*
 * Builds the configuration message from a folder of text tables, one file after another in a fixed
 * order. Each file is read whole, split into rows by DataTable, and converted row by row by a
 * helper that fills a newly added message entry. The four upgrade-item tables must also reach a
 * minimum row count. The first problem throws, so the caller gets a complete message or none.
 */
#include "game/data/ConfigTablesReader.h"

#include <functional>
#include <sstream>

#include "game/data/DataContral.h"
#include "game/data/DataTable.h"
#include "game/data/GameConfigurationsHelper.h"
#include "kiln/core/FileReader.h"

namespace meltrun {

namespace fs = std::filesystem;

namespace {

fs::path TablePath(const fs::path& folder, const std::string& name) {
    return folder / (name + ".tsv");
}

std::string ReadText(const fs::path& path) {
    kiln::FileReadResult read = kiln::ReadWholeFile(path.string(), kiln::FileKind::Table);
    if (!read.ok()) throw ConfigTablesError(read.error);
    return std::move(read.bytes);
}

// A row with several empty cells is not blank by this test and goes on to conversion.
bool IsBlank(const DataRow& row) {
    return row.Count() == 1 && row.Cells()[0].empty();
}

// Converts every row of one table with `add`; returns the number of rows.
int ReadTable(const fs::path& folder, const std::string& name,
              const std::function<void(DataRow&)>& add) {
    const fs::path path = TablePath(folder, name);
    DataTable table(ReadText(path));
    int rows = 0;
    for (DataRow& row : table) {
        if (IsBlank(row)) continue;
        try {
            add(row);
        } catch (const DataTableError& e) {
            // The cell error carries no file name, so it is rethrown with the path in front.
            throw ConfigTablesError(path.string() + ": " + e.what());
        }
        // Counts converted rows only, so blank lines cannot help a table reach the minimum.
        ++rows;
    }
    return rows;
}

// An item's level is its row index from zero, so 20 rows would stop at level 19 and leave level 20
// without a row.
void RequireItemRows(const fs::path& folder, const std::string& name, int rows) {
    if (rows >= DataContral::kMinItemRows) return;
    throw ConfigTablesError(TablePath(folder, name).string() + ": table " + name + " has " +
                            std::to_string(rows) + " row(s); item levels 0 to 20 need at least " +
                            std::to_string(DataContral::kMinItemRows));
}

}  // namespace

config::GameConfigurations ConfigTablesReader::Read(const fs::path& folder) {
    using H = GameConfigurationsHelper;
    // Filled in place by the lambdas below. Row order in the files is kept, which matters where a
    // row's position is its level.
    config::GameConfigurations data;
    ReadTable(folder, "AIData", [&](DataRow& r) { *data.add_m_aidata() = H::GetAIData(r); });
    ReadTable(folder, "HouseData",
              [&](DataRow& r) { *data.add_m_housedata() = H::GetHouseData(r); });
    RequireItemRows(folder, "IncomeData", ReadTable(folder, "IncomeData", [&](DataRow& r) {
                        *data.add_m_incomedata() = H::GetIncomeData(r);
                    }));
    RequireItemRows(folder, "LengthData", ReadTable(folder, "LengthData", [&](DataRow& r) {
                        *data.add_m_lengthdata() = H::GetLengthData(r);
                    }));
    ReadTable(folder, "LevelData",
              [&](DataRow& r) { *data.add_m_leveldata() = H::GetLevelData(r); });
    RequireItemRows(folder, "PowerData", ReadTable(folder, "PowerData", [&](DataRow& r) {
                        *data.add_m_powerdata() = H::GetPowerData(r);
                    }));
    RequireItemRows(folder, "SpeedData", ReadTable(folder, "SpeedData", [&](DataRow& r) {
                        *data.add_m_speeddata() = H::GetSpeedData(r);
                    }));
    return data;
}

}  // namespace meltrun
