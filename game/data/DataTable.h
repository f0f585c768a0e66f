#pragma once
// A tab-separated table as the designers write it: one row per line.
//
// The text is split at every line feed. A piece that starts with "//" (in its very first
// column, before any trimming) is a comment; an empty piece is skipped. Every other piece
// is trimmed of leading and trailing spaces, tabs and carriage returns and becomes a row.
// Consequences worth knowing when writing a table:
//   - CRLF line ends read like LF ones (the CR is trimmed);
//   - a line of only white space is not empty, so it gives a row with one empty cell;
//   - an empty first or last cell (a line that starts or ends with a tab) is trimmed away,
//     and the cells after a lost first cell move one column to the left.
#include <string_view>
#include <vector>

#include "game/data/DataRow.h"

namespace meltrun {

class DataTable {
  public:
    explicit DataTable(std::string_view data);

    std::vector<DataRow>& Rows() { return m_Rows; }
    const std::vector<DataRow>& Rows() const { return m_Rows; }
    size_t Count() const { return m_Rows.size(); }
    DataRow& operator[](size_t i) { return m_Rows[i]; }
    auto begin() { return m_Rows.begin(); }
    auto end() { return m_Rows.end(); }

  private:
    std::vector<DataRow> m_Rows;
};

}  // namespace meltrun
