// The text-table reader: line splitting, comments, trimming and every Pull overload.
#include <gtest/gtest.h>

#include <locale>

#include "game/data/DataTable.h"

using meltrun::DataFormatError;
using meltrun::DataRangeError;
using meltrun::DataRow;
using meltrun::DataTable;
using Cells = std::vector<std::vector<std::string>>;

namespace {
// Copies out the plain cells so that a whole table can be compared in one check.
Cells CellsOf(const DataTable& table) {
    Cells out;
    for (const DataRow& row : table.Rows())
        out.push_back(row.Cells());
    return out;
}
}  // namespace

TEST(DataTable, LinesCommentsAndTrimming) {
    struct Case {
        const char* what;
        std::string text;
        Cells rows;
    };
    // The order of steps explains the odd cases. Empty lines and lines that begin with "//" are
    // dropped first; then white space, tabs included, is trimmed from both ends of the line; then
    // it is split at tabs. So " //x" is already past the comment test, "   " becomes one empty
    // cell, and "\t5\t6" loses its leading tab, which moves 5 into the first column. A lone "\r"
    // is not an empty line, so it also leaves one empty cell.
    const Case cases[] = {
        {"plain rows", "1\t2\n3\t4", {{"1", "2"}, {"3", "4"}}},
        {"trailing line feed adds nothing", "1\t2\n", {{"1", "2"}}},
        {"empty text", "", {}},
        {"empty lines are skipped", "\n\n1\n\n", {{"1"}}},
        {"comment in the first column", "//Lv\tValue\n1\t2", {{"1", "2"}}},
        {"comment after a space is a row", " //x\n", {{"//x"}}},
        {"comment after a tab is a row", "\t//x\ty\n", {{"//x", "y"}}},
        {"white-space line gives one empty cell", "   \n", {{""}}},
        {"tab-only line gives one empty cell", "\t\t\n", {{""}}},
        {"CRLF reads like LF", "1\t2\r\n3\t4\r\n", {{"1", "2"}, {"3", "4"}}},
        {"blank CRLF line gives one empty cell", "1\r\n\r\n2\r\n", {{"1"}, {""}, {"2"}}},
        {"empty first cell is lost and cells shift left", "\t5\t6\n", {{"5", "6"}}},
        {"empty last cell is lost", "5\t6\t\n", {{"5", "6"}}},
        {"empty middle cell is kept", "5\t\t6\n", {{"5", "", "6"}}},
        {"spaces around the row are trimmed, inside cells kept", "  a b\t c  \n", {{"a b", " c"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CellsOf(DataTable(c.text)), c.rows) << c.what;
}

TEST(DataTable, RowsKnowTheirLineNumbers) {
    DataTable table("//header\n\n1\n2\r\n");
    ASSERT_EQ(table.Count(), 2u);
    EXPECT_EQ(table[0].LineNumber(), 3);
    EXPECT_EQ(table[1].LineNumber(), 4);
}

TEST(DataRow, StringAndNumberPulls) {
    // Each Pull reads the next cell, and the type of its argument picks the conversion. The
    // argument's value is not returned here: Pull(0) gives -12. The order of the calls must
    // therefore follow the order of the cells.
    DataRow row("text\t-12\t+7\t1.5\t2.5e-1\t255\t-9000000000\t18446744073709551615\t 42 ");
    EXPECT_EQ(row.Pull(), "text");
    EXPECT_EQ(row.Pull(0), -12);
    EXPECT_EQ(row.Pull(0), 7);
    EXPECT_FLOAT_EQ(row.Pull(0.0f), 1.5f);
    EXPECT_DOUBLE_EQ(row.Pull(0.0), 0.25);
    // 255 is the largest value a uint8_t holds; the two cells after it lie outside 32 bits and
    // reach the 64-bit maximum.
    EXPECT_EQ(row.Pull(uint8_t{0}), 255);
    EXPECT_EQ(row.Pull(int64_t{0}), -9000000000LL);
    EXPECT_EQ(row.Pull(uint64_t{0}), 18446744073709551615ULL);
    EXPECT_EQ(row.Pull(0), 42);  // padding spaces inside a cell are allowed around a number
    // Nine pulls have moved the index to 9, which is one past the last cell.
    EXPECT_EQ(row.PullIndex(), 9);
}

TEST(DataRow, BoolIsAnInteger) {
    // Any non-zero integer is true, 2 and -1 included, but the word "true" is not a number and is
    // refused.
    DataRow row("0\t1\t2\t-1\ttrue");
    EXPECT_FALSE(row.Pull(false));
    EXPECT_TRUE(row.Pull(false));
    EXPECT_TRUE(row.Pull(false));
    EXPECT_TRUE(row.Pull(false));
    EXPECT_THROW(row.Pull(false), DataFormatError);
}

TEST(DataRow, Lists) {
    // The cell before the last is empty and reads as a string list with one empty string, not as
    // an empty list. In the same way "a,,b" keeps its middle piece.
    DataRow row("1,-2,3\t4,5\t0.5,2\t1,18446744073709551615\ta,,b\t\t7");
    EXPECT_EQ(row.Pull(std::vector<int>{}), (std::vector<int>{1, -2, 3}));
    EXPECT_EQ(row.Pull(std::vector<uint32_t>{}), (std::vector<uint32_t>{4, 5}));
    EXPECT_EQ(row.Pull(std::vector<float>{}), (std::vector<float>{0.5f, 2.0f}));
    EXPECT_EQ(row.Pull(std::vector<uint64_t>{}),
              (std::vector<uint64_t>{1, 18446744073709551615ULL}));
    EXPECT_EQ(row.Pull(std::vector<std::string>{}), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(row.Pull(std::vector<std::string>{}), (std::vector<std::string>{""}));
}

TEST(DataRow, EmptyCellAsNumberListIsAFormatError) {
    // A DataRow built directly does not trim its text; DataTable does that, and there these
    // leading tabs would be lost. For number lists the single empty piece is not a number, so the
    // pull throws instead of giving an empty list.
    DataRow row("\t\t\t\tx");  // four empty cells, then "x"
    EXPECT_THROW(row.Pull(std::vector<int>{}), DataFormatError);
    EXPECT_THROW(row.Pull(std::vector<uint32_t>{}), DataFormatError);
    EXPECT_THROW(row.Pull(std::vector<float>{}), DataFormatError);
    EXPECT_THROW(row.Pull(std::vector<uint64_t>{}), DataFormatError);
}

TEST(DataRow, CellsThatDoNotParse) {
    struct Case {
        const char* cell;
        // Each case needs a Pull of a different type, so the call itself is stored next to the
        // cell.
        std::function<void(DataRow&)> pull;
    };
    // Several cells sit just outside a limit: 2147483648 is one above the int maximum,
    // 9223372036854775808 one above the int64_t maximum, and 256 one above uint8_t. 1e60 is too
    // large for a float though a double could hold it. Negative text for an unsigned type must
    // fail and not wrap round to a large number. An empty text still makes one cell, so it is a
    // format error and not a range error.
    const Case cases[] = {
        {"", [](DataRow& r) { r.Pull(0); }},
        {"abc", [](DataRow& r) { r.Pull(0); }},
        {"1.5", [](DataRow& r) { r.Pull(0); }},
        {"12x", [](DataRow& r) { r.Pull(0); }},
        {"2147483648", [](DataRow& r) { r.Pull(0); }},
        {"+-1", [](DataRow& r) { r.Pull(0); }},
        {"1,5", [](DataRow& r) { r.Pull(0.0f); }},
        {"1e60", [](DataRow& r) { r.Pull(0.0f); }},
        {"nan", [](DataRow& r) { r.Pull(0.0f); }},
        {"inf", [](DataRow& r) { r.Pull(0.0); }},
        {"0x10", [](DataRow& r) { r.Pull(0.0); }},
        {"256", [](DataRow& r) { r.Pull(uint8_t{0}); }},
        {"-1", [](DataRow& r) { r.Pull(uint8_t{0}); }},
        {"-1", [](DataRow& r) { r.Pull(uint64_t{0}); }},
        {"9223372036854775808", [](DataRow& r) { r.Pull(int64_t{0}); }},
        {"1,x,3", [](DataRow& r) { r.Pull(std::vector<int>{}); }},
        {"1,-2", [](DataRow& r) { r.Pull(std::vector<uint32_t>{}); }},
        {"1,,2", [](DataRow& r) { r.Pull(std::vector<float>{}); }},
    };
    for (const Case& c : cases) {
        // A new row for each case, so each pull starts at cell 1.
        DataRow row(c.cell);
        EXPECT_THROW(c.pull(row), DataFormatError) << '"' << c.cell << '"';
    }
}

TEST(DataRow, ErrorsNameTheLineAndCell) {
    DataTable table("//Lv\tValue\n1\tx\n");
    DataRow& row = table[0];
    EXPECT_EQ(row.Pull(0), 1);
    try {
        row.Pull(0.0f);
        FAIL() << "expected a format error";
    } catch (const DataFormatError& e) {
        EXPECT_STREQ(e.what(), "line 2, cell 2 (\"x\"): expected a decimal number");
    }
    // The failed number pull has still used up cell 2, so this one asks for cell 3 of a row with
    // two. Code that catches a format error cannot pull the same cell again.
    try {
        row.Pull();
        FAIL() << "expected an out-of-range error";
    } catch (const DataRangeError& e) {
        EXPECT_STREQ(e.what(), "line 2, cell 3: past the end of the row, which has 2 cell(s)");
    }
}

TEST(DataRow, PullPastTheLastCellIsAnOutOfRangeError) {
    DataRow row("1");
    // Takes the only cell. From here on every kind of pull throws the range error, and the index
    // never wraps back to the start.
    row.Pull(0);
    EXPECT_THROW(row.Pull(), DataRangeError);
    EXPECT_THROW(row.Pull(0), DataRangeError);
    EXPECT_THROW(row.Pull(std::vector<std::string>{}), DataRangeError);
}

namespace {
enum class Kind { Power = 0, Speed = 1, Length = 2 };
// A one-byte underlying type, needed for the range check at the end of the enumeration test.
enum class Small : uint8_t { A = 0 };
}  // namespace
// An explicit specialization must stand in a namespace that encloses the template, so the unnamed
// namespace is closed first. It also has to come before the first Pull of the type.
template <>
struct meltrun::DataEnumNames<Kind> {
    static constexpr std::pair<std::string_view, Kind> kMembers[] = {
        {"Power", Kind::Power}, {"Speed", Kind::Speed}, {"Length", Kind::Length}};
};
template <>
struct meltrun::DataEnumNames<Small> {
    static constexpr std::pair<std::string_view, Small> kMembers[] = {{"A", Small::A}};
};

TEST(DataRow, EnumerationByNameOrNumber) {
    // A cell may hold a listed name or a number. Spaces around a number are accepted, "speed"
    // fails on its case and "Speedy" must not match by its first letters. If 256 were cut to one
    // byte it would become 0, which is Small::A, so the last pull has to throw.
    DataRow row("Speed\t2\t 7 \tspeed\tSpeedy\t256");
    EXPECT_EQ(row.Pull(Kind::Power), Kind::Speed);
    EXPECT_EQ(row.Pull(Kind::Power), Kind::Length);
    EXPECT_EQ(static_cast<int>(row.Pull(Kind::Power)), 7);  // numbers need not name a member
    EXPECT_THROW(row.Pull(Kind::Power), DataFormatError);   // names are case-sensitive
    EXPECT_THROW(row.Pull(Kind::Power), DataFormatError);
    EXPECT_THROW(row.Pull(Small::A), DataFormatError);  // outside the underlying type
}

namespace {
// A locale whose decimal separator is a comma, as on many phones.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};
}  // namespace

TEST(DataRow, NumbersIgnoreTheMachineLocale) {
    // The new locale takes ownership of the facet, so nothing deletes it here. The global locale
    // belongs to the whole process and would affect later tests, so the old one is kept and put
    // back at the end.
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    DataRow row("1.5\t2.25");
    // These are EXPECT checks, so a mismatch is noted and the test still goes on to restore the
    // locale.
    EXPECT_FLOAT_EQ(row.Pull(0.0f), 1.5f);
    EXPECT_DOUBLE_EQ(row.Pull(0.0), 2.25);
    std::locale::global(previous);
}
