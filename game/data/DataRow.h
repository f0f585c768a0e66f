#pragma once
// One row of a tab-separated table: its cells in order and a read cursor that every Pull
// advances by one cell. The typed overloads take a sample value only to pick the overload
// (the enumeration overload also uses its type).
//
//   DataRow row("3\t1.5\tIron");
//   int lv = row.Pull(0);          // 3
//   float v = row.Pull(0.0f);      // 1.5
//   std::string name = row.Pull(); // "Iron"
//
// Numbers are always read with '.' as the decimal point, whatever the machine's locale.
// A cell that does not parse throws DataFormatError; a Pull past the last cell throws
// DataRangeError. Both messages name the line (if the row came from a DataTable), the
// cell number (from 1) and the cell's text.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "game/data/DataTableError.h"

namespace meltrun {

// Names of an enumeration's members for DataRow::Pull(E). Specialise it:
//   template <> struct DataEnumNames<DoorType> {
//       static constexpr std::pair<std::string_view, DoorType> kMembers[] = {
//           {"Power", DoorType::Power}, {"Speed", DoorType::Speed}};
//   };
template <class E>
struct DataEnumNames;

class DataRow {
  public:
    // Splits `data` at every tab, keeping empty cells. `lineNumber` (from 1; 0 = unknown)
    // only goes into error messages.
    explicit DataRow(std::string_view data, int lineNumber = 0);

    const std::vector<std::string>& Cells() const { return m_Cells; }
    size_t Count() const { return m_Cells.size(); }
    int LineNumber() const { return m_LineNumber; }
    // Index of the next cell Pull reads (from 0).
    int PullIndex() const { return m_iPullIndex; }

    // The cell, unchanged.
    std::string Pull();
    int Pull(int sample);
    float Pull(float sample);
    double Pull(double sample);
    uint8_t Pull(uint8_t sample);    // 0..255
    int64_t Pull(int64_t sample);    // long
    uint64_t Pull(uint64_t sample);  // unsigned long
    // An integer cell: 0 is false, anything else true ("true" is a format error).
    bool Pull(bool sample);
    // Comma-separated lists; empty pieces are kept (and fail to parse as numbers).
    std::vector<int> Pull(const std::vector<int>& sample);
    std::vector<uint32_t> Pull(const std::vector<uint32_t>& sample);
    std::vector<float> Pull(const std::vector<float>& sample);
    std::vector<uint64_t> Pull(const std::vector<uint64_t>& sample);
    std::vector<std::string> Pull(const std::vector<std::string>& sample);
    // A member name of E (see DataEnumNames) or a number.
    template <class E>
    requires std::is_enum_v<E> E Pull(E sample);
    // A string literal would silently pick the bool overload.
    void Pull(const char*) = delete;

  private:
    const std::string& Next();
    template <class T>
    T Integer(std::string_view text, std::string_view expected) const;
    template <class T>
    T Real(std::string_view text) const;
    // A whole integer in [lo, hi] for the enumeration overload.
    long long ParseEnumNumber(std::string_view text, long long lo, long long hi) const;
    [[noreturn]] void FormatError(std::string_view text, std::string_view expected) const;
    std::string Where() const;

    std::vector<std::string> m_Cells;
    int m_iPullIndex = 0;
    int m_LineNumber = 0;
};

template <class E>
requires std::is_enum_v<E> E DataRow::Pull(E) {
    using U = std::underlying_type_t<E>;
    const std::string& cell = Next();
    std::string_view text = cell;
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    for (const auto& [name, value] : DataEnumNames<E>::kMembers)
        if (name == text) return value;
    const bool numeric = !text.empty() && (text.front() == '-' || text.front() == '+' ||
                                           (text.front() >= '0' && text.front() <= '9'));
    if (!numeric) FormatError(cell, "a member name or number of the enumeration");
    static_assert(sizeof(U) < sizeof(long long) || std::is_signed_v<U>,
                  "enumerations wider than long long are not supported");
    return static_cast<E>(
        static_cast<U>(ParseEnumNumber(text, static_cast<long long>(std::numeric_limits<U>::min()),
                                       static_cast<long long>(std::numeric_limits<U>::max()))));
}

}  // namespace meltrun
