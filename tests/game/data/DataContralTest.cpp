// Loading GameConfigurations.bin: the synchronous core, its errors, the start-up routine,
// and the tables the build ships.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "game/core/ToolManager.h"
#include "game/data/DataContral.h"
#include "kiln/core/Log.h"
#include "kiln/routine/RoutineScheduler.h"

using meltrun::DataContral;
namespace config = meltrun::config;
namespace fs = std::filesystem;

namespace {

// The loaded tables are static and outlive a test, so they are reset both before and after each
// one. Without that, a test could see another's tables, and the checks for a null ExcleData would
// depend on the order of the tests.
class DataContralTest : public ::testing::Test {
  protected:
    void SetUp() override {
        DataContral::Reset();
        dir_ = fs::path(TEST_OUTPUT_DIR) / "data_contral" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { DataContral::Reset(); }

    std::string Write(const std::string& name, const std::string& bytes) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // A file of `size` bytes that takes no room on disk.
    std::string Sparse(const std::string& name, size_t size) {
        // Creates an empty file and then stretches its length, so the size limit can be tested
        // without writing 16 MiB.
        const std::string path = Write(name, "");
        fs::resize_file(path, size);
        return path;
    }

    fs::path dir_;
};

// Fills only the four item tables, with levels 0 to rows - 1, and leaves the AI, house and level
// tables empty. The loads below succeed all the same, so no minimum applies to those three.
config::GameConfigurations WithItemRows(int rows) {
    config::GameConfigurations data;
    for (int lv = 0; lv < rows; ++lv) {
        // The four row types are separate message classes with the same setters, so the lambda
        // takes its argument as auto.
        auto fill = [lv](auto* row) {
            row->set_lv(lv);
            row->set_value(static_cast<float>(lv));
            row->set_consume(10.0f * (lv + 1));
        };
        fill(data.add_m_powerdata());
        fill(data.add_m_speeddata());
        fill(data.add_m_lengthdata());
        fill(data.add_m_incomedata());
    }
    return data;
}

}  // namespace

TEST_F(DataContralTest, LoadsAndStoresTheTables) {
    EXPECT_EQ(DataContral::ExcleData(), nullptr);
    const std::string path = Write("GameConfigurations.bin", WithItemRows(21).SerializeAsString());
    std::string error;
    ASSERT_TRUE(DataContral::LoadGameConfigurationsFrom(path, &error)) << error;
    ASSERT_NE(DataContral::ExcleData(), nullptr);
    EXPECT_EQ(DataContral::ExcleData()->m_powerdata_size(), 21);
    // Level 20 costs 10 * (20 + 1) = 210.
    EXPECT_EQ(DataContral::ExcleData()->m_incomedata(20).consume(), 210.0f);
}

TEST_F(DataContralTest, BadFilesAreErrorsThatNameTheFileAndKeepTheTables) {
    // Tables already loaded stay in place whatever a later load finds.
    const std::string good = Write("good.bin", WithItemRows(21).SerializeAsString());
    ASSERT_TRUE(DataContral::LoadGameConfigurationsFrom(good, nullptr));
    // Keeps the address of the loaded tables. Each failed load below must leave exactly this
    // object in place, not an equal copy and not null.
    const config::GameConfigurations* before = DataContral::ExcleData();

    config::GameConfigurations shortSpeed = WithItemRows(21);
    // Only SpeedData drops to 20 rows; the other three keep 21, so the error has to name the right
    // table.
    shortSpeed.mutable_m_speeddata()->RemoveLast();
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> fragments;
    };
    // The empty file decodes, as a message without fields, and fails only on its row count. The
    // cut one announces 0x7f = 127 bytes and has 2. The varint is 12 bytes that all say "more
    // follows", beyond the 10 a varint may take. In the name, 0xff can never occur in UTF-8. The
    // device has no end to read to, so it must be refused by its kind, and the huge file is one
    // byte over 16 MiB.
    const Case cases[] = {
        {"an item table with 20 rows",
         Write("short.bin", shortSpeed.SerializeAsString()),
         {"short.bin", "SpeedData", "20 row(s)", "at least 21"}},
        {"every table missing (an empty file)",
         Write("empty.bin", ""),
         {"empty.bin", "PowerData", "0 row(s)"}},
        {"a length running past the end",
         Write("cut.bin", std::string("\x32\x7f\x08\x01", 4)),
         {"cut.bin", "do not decode"}},
        {"a varint that never ends",
         Write("varint.bin", std::string(12, '\xff')),
         {"varint.bin", "do not decode"}},
        {"invalid UTF-8 in a name",
         Write("utf8.bin", std::string("\x0a\x03\x1a\x01\xff", 5)),
         {"utf8.bin", "do not decode"}},
        {"no such file", (dir_ / "missing.bin").string(), {"missing.bin", "cannot open"}},
        {"a folder, not a file", dir_.string(), {dir_.string(), "is a folder"}},
        {"an endless device", "/dev/zero", {"/dev/zero", "not a regular file"}},
        {"larger than any tables file",
         Sparse("huge.bin", (size_t{16} << 20) + 1),
         {"huge.bin", "larger than the 16 MiB allowed"}},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(DataContral::LoadGameConfigurationsFrom(c.file, &error)) << c.what;
        for (const std::string& fragment : c.fragments)
            EXPECT_NE(error.find(fragment), std::string::npos)
                << c.what << ": \"" << error << "\" lacks \"" << fragment << "\"";
        EXPECT_EQ(DataContral::ExcleData(), before) << c.what;
    }
}

TEST_F(DataContralTest, StreamingAssetsPathDefaultsToTheBuildAndCanBeOverridden) {
    // Read before the override, so the last check can compare with it. The file itself must exist
    // there, which ties this test to the build step that generates it.
    const std::string built = DataContral::GetStreamingAssetsPath();
    EXPECT_TRUE(fs::exists(fs::path(built) / "GameConfigurations.bin")) << built;
    DataContral::SetStreamingAssetsPath("/somewhere");
    EXPECT_EQ(DataContral::GameConfigurationsPath(), "/somewhere/GameConfigurations.bin");
    DataContral::SetStreamingAssetsPath("");
    EXPECT_EQ(DataContral::GetStreamingAssetsPath(), built);
}

TEST_F(DataContralTest, RoutineCallsBackOneFrameAfterLoading) {
    const std::string path = Write("GameConfigurations.bin", WithItemRows(21).SerializeAsString());
    kiln::World world;
    int finished = 0, failed = 0;
    // The routine runs up to its first wait inside StartRoutine, which is why the tables are there
    // before any step. Code that needs the tables at once can read them, but code that waits for
    // the callback gets it a frame later.
    kiln::StartRoutine(meltrun::ToolManager::inst(),
                       DataContral::LoadGameConfigurations(
                           path, [&] { ++finished; }, [&](const std::string&) { ++failed; }));
    EXPECT_NE(DataContral::ExcleData(), nullptr);  // read at once...
    EXPECT_EQ(finished, 0);                        // ...but the callback waits a frame
    world.Step(1.0 / 60);
    EXPECT_EQ(finished, 1);
    // Further frames must not call back a second time.
    world.StepFrames(3, 1.0 / 60);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(failed, 0);
}

// On failure the error callback gets the text, the success callback stays silent, and the same
// problem is logged as exactly one error.
TEST_F(DataContralTest, RoutineReportsAFailureAndDoesNotCallBack) {
    kiln::World world;
    kiln::LogCapture log;
    int finished = 0;
    std::string reported;
    kiln::StartRoutine(
        meltrun::ToolManager::inst(),
        DataContral::LoadGameConfigurations((dir_ / "missing.bin").string(), [&] { ++finished; },
                                            [&](const std::string& e) { reported = e; }));
    // Runs more frames than a successful load needs, so a late success callback would be noticed.
    world.StepFrames(3, 1.0 / 60);
    EXPECT_EQ(finished, 0);
    EXPECT_NE(reported.find("missing.bin"), std::string::npos);
    EXPECT_EQ(log.CountLevel(kiln::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("missing.bin"));
    EXPECT_EQ(DataContral::ExcleData(), nullptr);
}

// The file the build generated from assets/tables: every item covers levels 0 to 20 and
// the numbers keep the promises the balancing makes.
TEST_F(DataContralTest, ShippedTablesLoadAndFollowTheirDesign) {
    std::string error;
    ASSERT_TRUE(
        DataContral::LoadGameConfigurationsFrom(DataContral::GameConfigurationsPath(), &error))
        << error;
    const config::GameConfigurations& data = *DataContral::ExcleData();
    // Levels 0 to 20 need 21 rows.
    EXPECT_GE(data.m_aidata_size(), 21);
    EXPECT_GE(data.m_housedata_size(), 21);
    EXPECT_GE(data.m_leveldata_size(), 21);
    // Speed shortens the interval by 0.0006 s a point from 1 s, and the floor of 0.1 s is met at
    // 0.9 / 0.0006 = 1500. More speed than that would change nothing.
    auto hitInterval = [](float speed) { return std::max(1.0f + speed * -0.0006f, 0.1f); };
    for (int lv = 0; lv <= 20; ++lv) {
        // The checks use the row index as the level, so the rows must be in level order without
        // gaps.
        EXPECT_EQ(data.m_powerdata(lv).lv(), lv);
        // The hit interval reaches its 0.1 s floor only at the top level.
        const float interval = hitInterval(data.m_speeddata(lv).value());
        // 0.105 s corresponds to a speed of about 1492, so every level below 20 must stay under
        // that and still leave room for an upgrade.
        if (lv < 20)
            EXPECT_GT(interval, 0.105f) << "level " << lv;
        else
            EXPECT_NEAR(interval, 0.1f, 1e-4f);
        // Flame reach from 1 to 4 units.
        const float reach = data.m_lengthdata(lv).value() * 0.01f;
        // The value is in hundredths of a unit, so 100 to 400 is the accepted range; the small
        // margin absorbs float rounding.
        EXPECT_GE(reach, 1.0f - 1e-4f);
        EXPECT_LE(reach, 4.0f + 1e-4f);
        // Level 0 has no level before it to compare with.
        if (lv == 0) continue;
        // Each level is a step up that costs more than the last.
        EXPECT_GT(data.m_powerdata(lv).value(), data.m_powerdata(lv - 1).value());
        // Compares intervals, not raw speeds: two levels that both sat on the floor would have
        // rising speeds but no gain.
        EXPECT_LT(interval, hitInterval(data.m_speeddata(lv - 1).value()));
        EXPECT_GT(data.m_lengthdata(lv).value(), data.m_lengthdata(lv - 1).value());
        EXPECT_GT(data.m_incomedata(lv).value(), data.m_incomedata(lv - 1).value());
        EXPECT_GT(data.m_powerdata(lv).consume(), data.m_powerdata(lv - 1).consume());
        EXPECT_GT(data.m_speeddata(lv).consume(), data.m_speeddata(lv - 1).consume());
        EXPECT_GT(data.m_lengthdata(lv).consume(), data.m_lengthdata(lv - 1).consume());
        EXPECT_GT(data.m_incomedata(lv).consume(), data.m_incomedata(lv - 1).consume());
    }
}
