#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "kiln/core/Log.h"
#include "kiln/storage/SaveStore.h"

using namespace kiln;
namespace fs = std::filesystem;

namespace {

class SaveStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::string(TEST_OUTPUT_DIR) + "/save/" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
    }
    std::string ReadText(const std::string& path) {
        std::ifstream in(path);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void WriteText(const std::string& path, const std::string& text) {
        std::ofstream(path) << text;
    }
    std::vector<std::string> FilesLike(const std::string& fragment) {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            if (name.find(fragment) != std::string::npos) out.push_back(name);
        }
        return out;
    }
    std::string folder;
};

}  // namespace

TEST_F(SaveStoreTest, RecordsRoundTripAndReplace) {
    SaveStore store(folder);
    EXPECT_FALSE(store.Load("progress")) << "no record yet";
    EXPECT_FALSE(store.Has("progress"));
    ASSERT_TRUE(store.Save("progress", {{"level", 2}, {"coins", 150}}));
    EXPECT_TRUE(fs::exists(folder + "/progress.json"));
    EXPECT_EQ((*store.Load("progress"))["coins"], 150);

    ASSERT_TRUE(store.Save("progress", {{"level", 3}}));
    EXPECT_EQ(*store.Load("progress"), nlohmann::json({{"level", 3}}));
    EXPECT_TRUE(FilesLike(".tmp").empty()) << "no temporary file left after a write";

    SaveStore reopened(folder);
    EXPECT_EQ((*reopened.Load("progress"))["level"], 3);
    EXPECT_TRUE(reopened.Remove("progress"));
    EXPECT_FALSE(reopened.Load("progress"));
}

TEST_F(SaveStoreTest, KeysThatCouldLeaveTheFolderAreRejected) {
    SaveStore store(folder);
    const std::vector<std::string> badKeys = {
        "",        "../outside",  "a/b",  "a\\b",        "..",
        ".hidden", "/etc/passwd", "a..b", "white space", std::string(129, 'k')};
    for (const std::string& key : badKeys) {
        LogCapture log;
        std::string error;
        EXPECT_FALSE(store.Save(key, 1, &error)) << key;
        EXPECT_FALSE(error.empty()) << key;
        EXPECT_FALSE(store.Load(key)) << key;
        EXPECT_GE(log.CountLevel(LogLevel::Error), 2u) << key;
    }
    EXPECT_FALSE(fs::exists(fs::path(folder).parent_path() / "outside.json"));
    for (const std::string key : {"progress", "settings.v2", "slot_1-backup"})
        EXPECT_TRUE(store.Save(key, 1)) << key;
}

TEST_F(SaveStoreTest, AnInterruptedWriteKeepsTheOldRecord) {
    SaveStore store(folder);
    ASSERT_TRUE(store.Save("progress", {{"level", 4}}));
    const std::string before = ReadText(store.PathFor("progress"));

    for (auto stopAt : {SaveStore::WriteStep::Opened, SaveStore::WriteStep::Written,
                        SaveStore::WriteStep::Synced, SaveStore::WriteStep::BeforeRename}) {
        store.faultHook = [stopAt](SaveStore::WriteStep s) { return s != stopAt; };
        LogCapture log;
        EXPECT_FALSE(store.Save("progress", {{"level", 5}})) << "the failure is reported";
        EXPECT_TRUE(log.Contains("interrupted"));
        EXPECT_EQ(ReadText(store.PathFor("progress")), before);
        EXPECT_EQ((*store.Load("progress"))["level"], 4);
        EXPECT_FALSE(FilesLike(".tmp").empty()) << "a crash leaves the temporary file behind";
    }

    // A fresh process with a stray temporary file: the record is still the old one, and the
    // next write goes through.
    store.faultHook = nullptr;
    SaveStore reopened(folder);
    EXPECT_EQ((*reopened.Load("progress"))["level"], 4);
    ASSERT_TRUE(reopened.Save("progress", {{"level", 6}}));
    EXPECT_EQ((*reopened.Load("progress"))["level"], 6);
    EXPECT_TRUE(FilesLike(".tmp").empty());
}

TEST_F(SaveStoreTest, ACorruptRecordIsSetAsideReportedAndNeverOverwritten) {
    SaveStore store(folder);
    const std::string garbage =
        "{\"level\": 3, \"coins\": ";  // cut off mid-write by an old version
    WriteText(store.PathFor("progress"), garbage);

    LogCapture log;
    EXPECT_FALSE(store.Load("progress")) << "no record: the caller starts from defaults";
    const auto aside = FilesLike("progress.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadText(folder + "/" + aside[0]), garbage);
    EXPECT_TRUE(log.Contains(store.PathFor("progress"))) << "the log names the file";
    EXPECT_TRUE(log.Contains(aside[0])) << "and where it went";
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1u);

    ASSERT_TRUE(store.Save("progress", {{"level", 1}}));
    EXPECT_EQ(ReadText(folder + "/" + aside[0]), garbage) << "the kept copy is untouched";
    EXPECT_EQ((*store.Load("progress"))["level"], 1);

    // A second corrupt file in the same second gets its own name; a number no double can
    // hold is as unreadable as a syntax error.
    WriteText(store.PathFor("progress"), "nonsense");
    EXPECT_FALSE(store.Load("progress"));
    WriteText(store.PathFor("progress"), "{\"coins\": 1e999}");
    EXPECT_FALSE(store.Load("progress"));
    EXPECT_EQ(FilesLike("progress.corrupt-").size(), 3u);
    EXPECT_EQ(ReadText(folder + "/" + aside[0]), garbage);
}

TEST_F(SaveStoreTest, AnUnreadableRecordIsReportedAndNeverOverwritten) {
    for (auto failAt : {SaveStore::ReadStep::Open, SaveStore::ReadStep::Read}) {
        SCOPED_TRACE(failAt == SaveStore::ReadStep::Open ? "open fails" : "read fails");
        fs::remove_all(folder);
        SaveStore store(folder);
        ASSERT_TRUE(store.Save("progress", {{"level", 7}}));
        const std::string before = ReadText(store.PathFor("progress"));

        store.readFaultHook = [failAt](SaveStore::ReadStep s) { return s != failAt; };
        LogCapture log;
        EXPECT_FALSE(store.Load("progress"));
        EXPECT_TRUE(log.Contains("cannot read " + store.PathFor("progress")));
        std::string error;
        EXPECT_FALSE(store.Save("progress", {{"level", 1}}, &error)) << "refused and reported";
        EXPECT_NE(error.find(store.PathFor("progress")), std::string::npos) << error;
        EXPECT_EQ(ReadText(store.PathFor("progress")), before);
        EXPECT_TRUE(FilesLike(".corrupt-").empty()) << "unreadable is not corrupt";

        // Once it reads again (a fresh start), the record is all there.
        SaveStore reopened(folder);
        EXPECT_EQ((*reopened.Load("progress"))["level"], 7);
    }
}

TEST_F(SaveStoreTest, DefaultStoreUsesTheOverrideFolder) {
    SaveStore::SetDefaultFolder(folder + "/default");
    EXPECT_EQ(SaveStore::Default().folder(), folder + "/default");
    EXPECT_TRUE(SaveStore::Default().Save("k", true));
    EXPECT_TRUE(fs::exists(folder + "/default/k.json"));
    SaveStore::ResetDefault();
}
