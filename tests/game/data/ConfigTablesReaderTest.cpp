// Reading the designers' folder of tables into one message (what tables2bin runs).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/data/ConfigTablesReader.h"

using meltrun::ConfigTablesError;
using meltrun::ConfigTablesReader;
namespace fs = std::filesystem;

namespace {

// Every test starts from a full set of valid tables on disk and then overwrites or removes one, so
// an error can only come from that table.
class ConfigTablesReaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's own name is part of the path, so tests do not share files; clearing the
        // folder first removes what an earlier run left.
        dir_ = fs::path(TEST_OUTPUT_DIR) / "tables" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The item tables have a commented header and CRLF line ends, while the other tables use
        // plain line feeds, so both forms are read in each test that succeeds.
        std::string items = "//Lv\tValue\tConsume\r\n";
        for (int lv = 0; lv <= 20; ++lv)
            items += std::to_string(lv) + "\t" + std::to_string(lv) + ".5\t" +
                     std::to_string(100 + lv) + "\r\n";
        for (const char* item : {"IncomeData", "LengthData", "PowerData", "SpeedData"})
            Write(item, items);
        Write("AIData", "1\t1\tRookie\t20\t5\t10\t2\t1\t0\t4\t1\t1.2\n");
        Write("HouseData", "1\t3\t10\t3\n");
        Write("LevelData", "1\t1\n\n   \n2\t1.1\n");  // blank lines are not records
    }

    // Opening the file again replaces its old text. Binary mode keeps "\r\n" as written, and the
    // temporary stream closes at the end of the statement, so the reader sees the full text.
    void Write(const std::string& table, const std::string& text) {
        std::ofstream(dir_ / (table + ".tsv"), std::ios::binary) << text;
    }

    // Turns the outcome into text, so a read that wrongly succeeds shows up as "(no error)" in the
    // failed comparison. Other exception types are not caught and fail the test.
    std::string ErrorOf() {
        try {
            ConfigTablesReader::Read(dir_);
        } catch (const ConfigTablesError& e) {
            return e.what();
        }
        return "(no error)";
    }

    fs::path dir_;
};

}  // namespace

TEST_F(ConfigTablesReaderTest, ReadsEveryTable) {
    const meltrun::config::GameConfigurations data = ConfigTablesReader::Read(dir_);
    EXPECT_EQ(data.m_aidata_size(), 1);
    EXPECT_EQ(data.m_aidata(0).name(), "Rookie");
    EXPECT_EQ(data.m_housedata(0).peoplenum(), 10);
    // DataTable alone would turn the line of three spaces into a row with one empty cell, so this
    // count shows that the reader leaves it out.
    EXPECT_EQ(data.m_leveldata_size(), 2);
    EXPECT_EQ(data.m_incomedata_size(), 21);
    EXPECT_EQ(data.m_lengthdata_size(), 21);
    EXPECT_EQ(data.m_powerdata_size(), 21);
    EXPECT_EQ(data.m_speeddata_size(), 21);
    // Row 20 was written with 100 + 20.
    EXPECT_EQ(data.m_speeddata(20).consume(), 120.0f);
}

TEST_F(ConfigTablesReaderTest, ErrorsNameTheFileLineAndCell) {
    Write("HouseData", "//Lv\tNpcCreatTime\tPeopleNum\tGroupNum\n1\t3\tten\t3\n");
    const std::string error = ErrorOf();
    EXPECT_NE(error.find((dir_ / "HouseData.tsv").string()), std::string::npos) << error;
    EXPECT_NE(error.find("line 2, cell 3 (\"ten\")"), std::string::npos) << error;
}

TEST_F(ConfigTablesReaderTest, ARowWithTooFewCellsNamesTheCell) {
    // The second row has its Lv but no Value, so the error names cell 2, which does not exist.
    Write("LevelData", "1\t1\n2\n");
    const std::string error = ErrorOf();
    EXPECT_NE(error.find("LevelData.tsv: line 2, cell 2: past the end"), std::string::npos)
        << error;
}

TEST_F(ConfigTablesReaderTest, ItemTableWithTooFewRows) {
    // Both rows are well formed; the table is refused only for having 2 rows.
    Write("PowerData", "0\t1\t10\n1\t2\t20\n");
    const std::string error = ErrorOf();
    EXPECT_NE(error.find("PowerData.tsv: table PowerData has 2 row(s)"), std::string::npos)
        << error;
}

TEST_F(ConfigTablesReaderTest, MissingTable) {
    fs::remove(dir_ / "AIData.tsv");
    EXPECT_NE(ErrorOf().find("AIData.tsv: cannot open"), std::string::npos);
}
