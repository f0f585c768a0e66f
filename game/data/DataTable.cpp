/*
 * Turns table text into rows line by line, giving each row the number of its line in the text so
 * that errors can name it.
 */
#include "game/data/DataTable.h"

namespace meltrun {

namespace {
bool IsTrimmed(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}
}  // namespace

DataTable::DataTable(std::string_view data) {
    int lineNumber = 0;
    size_t start = 0;
    while (start <= data.size()) {
        size_t end = data.find('\n', start);
        if (end == std::string_view::npos) end = data.size();
        std::string_view piece = data.substr(start, end - start);
        start = end + 1;
        // Counted before the skip below, so that comment and empty lines still advance the number.
        ++lineNumber;
        if (piece.empty() || piece.starts_with("//")) continue;
        while (!piece.empty() && IsTrimmed(piece.front()))
            piece.remove_prefix(1);
        while (!piece.empty() && IsTrimmed(piece.back()))
            piece.remove_suffix(1);
        m_Rows.emplace_back(piece, lineNumber);
    }
}

}  // namespace meltrun
