/*
 * Splits one line of a table into cells at its tabs and converts them, left to right, to the type
 * the caller asks for. A Pull takes its cell through Next, which moves the shared cursor; numbers
 * then go through Integer or Real, and lists through ParseList. The parse helpers return a status
 * instead of throwing, and FormatError turns a bad one into a DataFormatError. Its position comes
 * from the cursor, so a cell has to be converted after its own Next and before another.
 */
#include "game/data/DataRow.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace meltrun {

namespace {

// Designers sometimes pad numbers with spaces; the cell itself is kept as written.
std::string_view StripSpaces(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// from_chars takes no '+'; accept one in front of a digit (or a '.' for reals).
std::string_view StripPlus(std::string_view text, bool real) {
    if (text.size() > 1 && text.front() == '+') {
        const char next = text[1];
        // The test of the next character keeps "+-5" whole, so from_chars still rejects it instead
        // of reading -5.
        if ((next >= '0' && next <= '9') || (real && next == '.')) text.remove_prefix(1);
    }
    return text;
}

// OutOfRange is kept apart so that the message can tell a number too big for its type, such as 300
// for uint8_t, from text that is no number.
enum class ParseResult { Ok, Invalid, OutOfRange };

// std::from_chars never looks at the locale, so "1.5" means one and a half on every machine.
template <class T>
ParseResult ParseIntegerText(std::string_view text, T& out) {
    text = StripPlus(StripSpaces(text), false);
    if (text.empty()) return ParseResult::Invalid;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, 10);
    if (ec == std::errc::result_out_of_range) return ParseResult::OutOfRange;
    // A parse that stops early is a failure: "3.5" read as an integer stops at the dot, short of
    // the end of the text.
    if (ec != std::errc() || end != text.data() + text.size()) return ParseResult::Invalid;
    return ParseResult::Ok;
}

template <class T>
ParseResult ParseRealText(std::string_view text, T& out) {
    text = StripPlus(StripSpaces(text), true);
    if (text.empty()) return ParseResult::Invalid;
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), out, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) return ParseResult::OutOfRange;
    if (ec != std::errc() || end != text.data() + text.size()) return ParseResult::Invalid;
    // "inf" and "nan" are not numbers a designer means to write.
    if (!std::isfinite(out)) return ParseResult::Invalid;
    return ParseResult::Ok;
}

// The pieces are views into `cell` and valid only while it lives. There is at least one: "1,,3"
// gives "1", "" and "3", and an empty cell gives one empty piece, which a number list rejects and
// a string list keeps as an empty string.
std::vector<std::string_view> SplitCommas(std::string_view cell) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (true) {
        const size_t comma = cell.find(',', start);
        if (comma == std::string_view::npos) {
            pieces.push_back(cell.substr(start));
            return pieces;
        }
        pieces.push_back(cell.substr(start, comma - start));
        start = comma + 1;
    }
}

}  // namespace

// The piece after the last tab is added too, so a row has at least one cell: empty data gives one
// empty cell, and "a\t\tb" gives three.
DataRow::DataRow(std::string_view data, int lineNumber) : m_LineNumber(lineNumber) {
    size_t start = 0;
    while (true) {
        const size_t tab = data.find('\t', start);
        if (tab == std::string_view::npos) {
            m_Cells.emplace_back(data.substr(start));
            break;
        }
        m_Cells.emplace_back(data.substr(start, tab - start));
        start = tab + 1;
    }
}

std::string DataRow::Where() const {
    std::string where;
    if (m_LineNumber > 0) where = "line " + std::to_string(m_LineNumber) + ", ";
    // The cursor has already moved past the cell being converted.
    return where + "cell " + std::to_string(m_iPullIndex);
}

void DataRow::FormatError(std::string_view text, std::string_view expected) const {
    throw DataFormatError(Where() + " (\"" + std::string(text) + "\"): expected " +
                          std::string(expected));
}

// The cursor moves before the cell is converted, so a cell that fails to parse is still consumed,
// while a call past the end throws without moving it. That is why the message here adds 1 to the
// index and Where does not.
const std::string& DataRow::Next() {
    if (m_iPullIndex >= static_cast<int>(m_Cells.size())) {
        std::string where = m_LineNumber > 0 ? "line " + std::to_string(m_LineNumber) + ", " : "";
        throw DataRangeError(where + "cell " + std::to_string(m_iPullIndex + 1) +
                             ": past the end of the row, which has " +
                             std::to_string(m_Cells.size()) + " cell(s)");
    }
    return m_Cells[m_iPullIndex++];
}

template <class T>
T DataRow::Integer(std::string_view text, std::string_view expected) const {
    T value{};
    switch (ParseIntegerText(text, value)) {
        case ParseResult::Ok:
            return value;
        case ParseResult::OutOfRange:
            FormatError(text, std::string(expected) + " (the number is out of range)");
        case ParseResult::Invalid:
            break;
    }
    FormatError(text, expected);
}

template <class T>
T DataRow::Real(std::string_view text) const {
    T value{};
    switch (ParseRealText(text, value)) {
        case ParseResult::Ok:
            return value;
        case ParseResult::OutOfRange:
            FormatError(text, "a decimal number (the number is out of range)");
        case ParseResult::Invalid:
            break;
    }
    FormatError(text, "a decimal number");
}

long long DataRow::ParseEnumNumber(std::string_view text, long long lo, long long hi) const {
    // Read at full width first, then held to the bounds of the underlying type: with uint8_t
    // underneath, 300 parses here and is refused below rather than wrapping to 44 in the caller's
    // cast. The number need not match a named member.
    const long long value = Integer<long long>(text, "a member name or number of the enumeration");
    if (value < lo || value > hi)
        FormatError(text, "a member name or number of the enumeration (out of range)");
    return value;
}

// Pieces are parsed one by one, so an error quotes only the bad piece but gives the cell number of
// the whole list: "1,x,3" in cell 2 reports cell 2 and "x".
template <class T, class Parse>
static std::vector<T> ParseList(const std::string& cell, Parse parse) {
    std::vector<T> out;
    for (std::string_view piece : SplitCommas(cell))
        out.push_back(parse(piece));
    return out;
}

std::string DataRow::Pull() {
    return Next();
}

int DataRow::Pull(int) {
    return Integer<int>(Next(), "a decimal integer");
}

float DataRow::Pull(float) {
    return Real<float>(Next());
}

double DataRow::Pull(double) {
    return Real<double>(Next());
}

uint8_t DataRow::Pull(uint8_t) {
    return Integer<uint8_t>(Next(), "a decimal integer from 0 to 255");
}

int64_t DataRow::Pull(int64_t) {
    return Integer<int64_t>(Next(), "a decimal integer");
}

uint64_t DataRow::Pull(uint64_t) {
    return Integer<uint64_t>(Next(), "an unsigned decimal integer");
}

bool DataRow::Pull(bool) {
    // A number beyond the int range is a format error, not true.
    return Integer<int>(Next(), "an integer (0 for false, any other for true)") != 0;
}

std::vector<int> DataRow::Pull(const std::vector<int>&) {
    return ParseList<int>(Next(), [this](std::string_view piece) {
        return Integer<int>(piece, "a comma-separated list of decimal integers");
    });
}

std::vector<uint32_t> DataRow::Pull(const std::vector<uint32_t>&) {
    return ParseList<uint32_t>(Next(), [this](std::string_view piece) {
        return Integer<uint32_t>(piece, "a comma-separated list of unsigned integers");
    });
}

std::vector<float> DataRow::Pull(const std::vector<float>&) {
    return ParseList<float>(Next(), [this](std::string_view piece) { return Real<float>(piece); });
}

std::vector<uint64_t> DataRow::Pull(const std::vector<uint64_t>&) {
    return ParseList<uint64_t>(Next(), [this](std::string_view piece) {
        return Integer<uint64_t>(piece, "a comma-separated list of unsigned integers");
    });
}

std::vector<std::string> DataRow::Pull(const std::vector<std::string>&) {
    return ParseList<std::string>(Next(),
                                  [](std::string_view piece) { return std::string(piece); });
}

}  // namespace meltrun
