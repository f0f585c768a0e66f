// Fuzzes the text-table reader and the row converters: any text must either convert or
// throw one of the reader's errors, never crash. The first byte picks the Pull overloads.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/data/DataTable.h"
#include "game/data/GameConfigurationsHelper.h"

namespace {
// Runs one conversion and swallows only DataTableError and types derived from it, so a refused row
// or cell lets the loop go on; any other exception leaves the target and ends the run.
template <class F>
void Guarded(F f) {
    try {
        f();
    } catch (const meltrun::DataTableError&) {
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Without a first byte there is no mode to read, and size - 1 below would wrap round to a huge
    // length.
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    meltrun::DataTable table(text);
    for (meltrun::DataRow& row : table) {
        meltrun::DataRow copy = row;
        // The remainder maps every byte value to a branch: 6 gives 2 and reads rows as power data,
        // 7 gives 3 and goes to the Pull overloads.
        switch (mode % 4) {
            case 0:
                Guarded([&] { meltrun::GameConfigurationsHelper::GetAIData(copy); });
                break;
            case 1:
                Guarded([&] { meltrun::GameConfigurationsHelper::GetHouseData(copy); });
                break;
            case 2:
                Guarded([&] { meltrun::GameConfigurationsHelper::GetPowerData(copy); });
                break;
            default:
                // Every Pull starts from a new DataRow built from the one cell, and has its own
                // Guarded so that a refusal by one overload does not skip the next.
                for (size_t k = 0; k < row.Count(); ++k) {
                    Guarded([&] { meltrun::DataRow(row.Cells()[k]).Pull(0.0); });
                    Guarded([&] { meltrun::DataRow(row.Cells()[k]).Pull(uint8_t{0}); });
                    Guarded([&] { meltrun::DataRow(row.Cells()[k]).Pull(int64_t{0}); });
                    Guarded([&] { meltrun::DataRow(row.Cells()[k]).Pull(std::vector<int>{}); });
                    Guarded(
                        [&] { meltrun::DataRow(row.Cells()[k]).Pull(std::vector<uint64_t>{}); });
                    Guarded([&] { meltrun::DataRow(row.Cells()[k]).Pull(std::vector<float>{}); });
                }
        }
    }
    return 0;
}
