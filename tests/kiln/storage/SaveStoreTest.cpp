/*
 * Checks how the record store behaves on a real folder: round trips, refused keys, writes cut
 * short, records it cannot use, saves of several records, and locking. Each test gets a folder of
 * its own, plants files there directly or through the store, and then compares the bytes on disk
 * with what Load and the log say. Crashes and read errors are simulated by hooks that the store
 * calls at each step; a hook that returns false stops the work there. A second SaveStore on the
 * same folder plays the part of the next program start, since it knows just what is on disk.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include "kiln/core/Log.h"
#include "kiln/storage/SaveStore.h"

using namespace kiln;
namespace fs = std::filesystem;

namespace {

// Gives each test an empty path named after the test. SetUp removes the folder but does not create
// it: tests plant files right after constructing a store, so they count on the constructor to make
// the folder.
class SaveStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::string(TEST_OUTPUT_DIR) + "/save/" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
    }
    // A file that cannot be opened reads as an empty string, so compare with known text rather
    // than with another read that may have failed too.
    std::string ReadText(const std::string& path) {
        std::ifstream in(path);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Replaces the whole content. An ofstream follows links and stays silent on failure, so the
    // folder has to exist already.
    void WriteText(const std::string& path, const std::string& text) {
        std::ofstream(path) << text;
    }
    // Returns bare names, without the folder and in no particular order. Every kind of entry
    // counts, so a folder or link that was set aside is found too. The iterator throws if the
    // folder does not exist.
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

    // A save replaces the record as a whole and merges nothing: the coins from the first save must
    // be gone.
    ASSERT_TRUE(store.Save("progress", {{"level", 3}}));
    EXPECT_EQ(*store.Load("progress"), nlohmann::json({{"level", 3}}));
    EXPECT_TRUE(FilesLike(".tmp").empty()) << "no temporary file left after a write";

    // A new store has nothing in memory from the first one, so this value has to come from the
    // file.
    SaveStore reopened(folder);
    EXPECT_EQ((*reopened.Load("progress"))["level"], 3);
    EXPECT_TRUE(reopened.Remove("progress"));
    EXPECT_FALSE(reopened.Load("progress"));
}

TEST_F(SaveStoreTest, KeysThatCouldLeaveTheFolderAreRejected) {
    SaveStore store(folder);
    // Separators, a leading dot, two dots in a row, spaces, an empty key and a key of 129
    // characters are refused. Single dots inside a key are fine, as "settings.v2" shows below.
    const std::vector<std::string> badKeys = {
        "",        "../outside",  "a/b",  "a\\b",        "..",
        ".hidden", "/etc/passwd", "a..b", "white space", std::string(129, 'k')};
    for (const std::string& key : badKeys) {
        LogCapture log;
        std::string error;
        EXPECT_FALSE(store.Save(key, 1, &error)) << key;
        EXPECT_FALSE(error.empty()) << key;
        EXPECT_FALSE(store.Load(key)) << key;
        // Save and Load each have to log their refusal, hence at least two errors per key.
        EXPECT_GE(log.CountLevel(LogLevel::Error), 2u) << key;
    }
    // Pasted into a path, the key "../outside" would have landed here, one level above the store's
    // folder.
    EXPECT_FALSE(fs::exists(fs::path(folder).parent_path() / "outside.json"));
    for (const std::string key : {"progress", "settings.v2", "slot_1-backup"})
        EXPECT_TRUE(store.Save(key, 1)) << key;
}

TEST_F(SaveStoreTest, AnInterruptedWriteKeepsTheOldRecord) {
    SaveStore store(folder);
    ASSERT_TRUE(store.Save("progress", {{"level", 4}}));
    const std::string before = ReadText(store.PathFor("progress"));

    // These are the steps of a single-record save, in order. The record itself is replaced by the
    // rename that follows the last of them, so a stop at any of the four must leave the old bytes
    // in place.
    for (auto stopAt : {SaveStore::WriteStep::Opened, SaveStore::WriteStep::Written,
                        SaveStore::WriteStep::Synced, SaveStore::WriteStep::BeforeRename}) {
        // True lets the save go on, false stops it as a crash would at that step. The temporary
        // file of one round is still there in the next, so a leftover must not block a new attempt
        // either.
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
    // The hook belongs to one store object; this one starts without any.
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
    // One problem gives one error entry, which carries both file names.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1u);

    ASSERT_TRUE(store.Save("progress", {{"level", 1}}));
    EXPECT_EQ(ReadText(folder + "/" + aside[0]), garbage) << "the kept copy is untouched";
    EXPECT_EQ((*store.Load("progress"))["level"], 1);

    // A second corrupt file in the same second gets its own name; a number no double can
    // hold is as unreadable as a syntax error.
    WriteText(store.PathFor("progress"), "nonsense");
    EXPECT_FALSE(store.Load("progress"));
    // Valid JSON syntax, but the largest double is about 1.8e308, so the number cannot be
    // represented.
    WriteText(store.PathFor("progress"), "{\"coins\": 1e999}");
    EXPECT_FALSE(store.Load("progress"));
    // The cut-off text, "nonsense" and the oversized number: three files, none of which replaced
    // another.
    EXPECT_EQ(FilesLike("progress.corrupt-").size(), 3u);
    EXPECT_EQ(ReadText(folder + "/" + aside[0]), garbage);
}

TEST_F(SaveStoreTest, AnUnreadableRecordIsReportedAndNeverOverwritten) {
    // The file on disk is intact here and just cannot be read at the moment. That calls for a
    // different answer than corrupt text: it is neither moved aside nor replaced, because it may
    // still hold the player's progress.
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
        // After a failed load the caller holds defaults. Writing them now would destroy level 7,
        // so the save must fail and name the file.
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
    // The default store is shared by the whole process. ResetDefault at the end keeps this test's
    // folder from leaking into later tests; the checks between are EXPECTs, so a failed one still
    // reaches it.
    SaveStore::SetDefaultFolder(folder + "/default");
    EXPECT_EQ(SaveStore::Default().folder(), folder + "/default");
    EXPECT_TRUE(SaveStore::Default().Save("k", true));
    EXPECT_TRUE(fs::exists(folder + "/default/k.json"));
    SaveStore::ResetDefault();
}

TEST_F(SaveStoreTest, APlantedTemporaryLinkIsNeverWrittenThrough) {
    SaveStore store(folder);
    // Lies beside the test folder, not in it, so SetUp does not clear it and the test removes it
    // itself.
    const std::string outside = folder + "-outside.txt";
    WriteText(outside, "not the game's");
    // Sits exactly where the save puts its temporary file. Opening that path in the ordinary way
    // would follow the link and overwrite the outside file.
    fs::create_symlink(outside, store.PathFor("progress") + ".tmp");
    ASSERT_TRUE(store.Save("progress", {{"level", 2}}));
    EXPECT_EQ(ReadText(outside), "not the game's");
    EXPECT_EQ((*store.Load("progress"))["level"], 2);
    // symlink_status looks at the entry itself. It shows that the link was not simply renamed into
    // the record's place.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(store.PathFor("progress"))));
    fs::remove(outside);
}

// A record the store did not write as a plain file is kept aside untouched, not followed.
TEST_F(SaveStoreTest, ARecordThatIsNotAPlainFileIsKeptAside) {
    const std::string outside = folder + "-target.json";
    // One kind of entry that can sit at the record's path, how to create it, and the words the log
    // must use for it.
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> plant;
        const char* reason;
    };
    // Each kind would do harm if it were just opened: a link leads to a foreign file, and opening
    // a pipe for reading blocks until somebody writes to it. The huge file is valid JSON of a
    // little over 5 MiB, so its size alone is the ground for refusing it.
    const std::vector<Case> cases = {
        {"link", [&](const std::string& p) { fs::create_symlink(outside, p); }, "symbolic link"},
        {"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "pipe"},
        {"folder", [](const std::string& p) { fs::create_directory(p); }, "folder"},
        {"huge",
         [](const std::string& p) {
             std::ofstream(p) << "{\"pad\": \"" << std::string(5 << 20, 'x') << "\"}";
         },
         "larger than"},
    };
    for (const Case& c : cases) {
        fs::remove_all(folder);
        SaveStore store(folder);
        // A valid record, so a store that followed the link would load level 9 instead of
        // reporting no record.
        WriteText(outside, "{\"level\": 9}");
        c.plant(store.PathFor("progress"));
        LogCapture log;
        EXPECT_FALSE(store.Load("progress")) << c.what;
        EXPECT_TRUE(log.Contains(c.reason)) << c.what;
        EXPECT_TRUE(log.Contains("starting from defaults")) << c.what;
        EXPECT_EQ(FilesLike("progress.corrupt-").size(), 1u) << c.what;
        ASSERT_TRUE(store.Save("progress", {{"level", 1}})) << c.what;
        EXPECT_EQ(ReadText(outside), "{\"level\": 9}") << c.what << ": the target is untouched";
        EXPECT_EQ((*store.Load("progress"))["level"], 1) << c.what;
    }
    fs::remove(outside);
}

TEST_F(SaveStoreTest, KeepAsideMovesAParsedRecordOutOfTheWay) {
    SaveStore store(folder);
    ASSERT_TRUE(store.Save("progress", {{"Money", "987654"}}));
    const std::string kept = ReadText(store.PathFor("progress"));
    LogCapture log;
    // For a record that parses but whose content the caller cannot use. The caller's reason goes
    // into the log, and the file moves with its bytes unchanged.
    EXPECT_TRUE(store.KeepAside("progress", "does not fit: Money is a text"));
    EXPECT_TRUE(log.Contains("does not fit: Money is a text"));
    EXPECT_FALSE(store.Has("progress"));
    const auto aside = FilesLike("progress.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadText(folder + "/" + aside[0]), kept);
}

TEST_F(SaveStoreTest, NonFiniteNumbersAreNeverWritten) {
    SaveStore store(folder);
    ASSERT_TRUE(store.Save("progress", {{"Money", 5.0}}));
    // JSON has no notation for infinity or NaN, so such a value could not be read back. The error
    // gives the path to it, starting with the record's key, and the record on disk is not touched.
    for (double bad : {std::numeric_limits<double>::infinity(), std::nan("")}) {
        std::string error;
        EXPECT_FALSE(store.Save("progress", {{"World", {{"Money", bad}}}}, &error));
        EXPECT_NE(error.find("progress.World.Money"), std::string::npos) << error;
    }
    EXPECT_EQ((*store.Load("progress"))["Money"], 5.0) << "the last good record stays";
}

// Both records of one save are there, or neither: at every step a crash can stop the save,
// the next start sees the old pair or the new pair, never one of each.
TEST_F(SaveStoreTest, ASaveOfSeveralRecordsCommitsAllOrNone) {
    using Step = SaveStore::WriteStep;
    // Stops a two-record save at one point. Up to the second Synced both new files are still being
    // prepared, so generation 1 survives. From Committed on the save counts as made, and the next
    // start has to finish it.
    struct Case {
        Step stopAt;
        int occurrence;  // stop at the n-th time the step comes
        int expected;    // generation on disk after reopening
    };
    const std::vector<Case> cases = {
        {Step::Opened, 1, 1},    {Step::Written, 2, 1},      {Step::Synced, 2, 1},
        {Step::Committed, 1, 2}, {Step::BeforeRename, 1, 2}, {Step::BeforeRename, 2, 2},
    };
    for (const Case& c : cases) {
        fs::remove_all(folder);
        {
            SaveStore store(folder);
            ASSERT_TRUE(store.SaveAll({{"PlayerInfo", {{"gen", 1}}}, {"GameData", {{"gen", 1}}}}));
            int seen = 0;
            // The short circuit counts only matching steps. For {Written, 2} the first Written
            // makes seen 1 and goes on, the second makes it 2 and stops the save.
            store.faultHook = [&](Step s) { return !(s == c.stopAt && ++seen == c.occurrence); };
            LogCapture log;
            // False in all six cases, also in the three where generation 2 turns up after
            // reopening: a failed SaveAll does not promise that the old values stay.
            EXPECT_FALSE(store.SaveAll({{"PlayerInfo", {{"gen", 2}}}, {"GameData", {{"gen", 2}}}}));
        }
        // Must exist before the store reopens, or the message about the finished save could be
        // missed.
        LogCapture log;
        SaveStore reopened(folder);
        const int occurrence = c.occurrence;
        const auto where = ::testing::Message() << "stopped at step " << static_cast<int>(c.stopAt)
                                                << " #" << occurrence;
        EXPECT_EQ((*reopened.Load("PlayerInfo"))["gen"], c.expected) << where;
        EXPECT_EQ((*reopened.Load("GameData"))["gen"], c.expected) << where;
        EXPECT_FALSE(fs::exists(reopened.CommitPath())) << where;
        if (c.expected == 2) {
            EXPECT_TRUE(log.Contains("finished a save interrupted")) << where;
        }
    }
}

// A record already on disk as it would be written is not written again; a changed one is,
// alone. A save interrupted after its list was committed is finished by the next start, so a
// save that goes back to the old values must write them even though the files hold them.
TEST_F(SaveStoreTest, OnlyRecordsThatChangedAreWritten) {
    using Step = SaveStore::WriteStep;
    SaveStore store(folder);
    ASSERT_TRUE(store.SaveAll({{"PlayerInfo", {{"gen", 1}}}, {"GameData", {{"gen", 1}}}}));
    std::vector<Step> steps;
    // Records each step and lets it pass. The list is not cleared between the two saves below; the
    // second comparison relies on the first save having added nothing.
    store.faultHook = [&](Step s) {
        steps.push_back(s);
        return true;
    };
    ASSERT_TRUE(store.SaveAll({{"PlayerInfo", {{"gen", 1}}}, {"GameData", {{"gen", 1}}}}));
    EXPECT_TRUE(steps.empty()) << "nothing changed, nothing written";

    ASSERT_TRUE(store.SaveAll({{"PlayerInfo", {{"gen", 1}}}, {"GameData", {{"gen", 2}}}}));
    EXPECT_EQ(steps,
              (std::vector<Step>{Step::Opened, Step::Written, Step::Synced, Step::BeforeRename}))
        << "one record changed: written alone, its rename is the commit";
    EXPECT_EQ((*store.Load("GameData"))["gen"], 2);

    // Stopped once the list of a new pair is in place: the files still hold gen 1 and 2.
    store.faultHook = [](Step s) { return s != Step::Committed; };
    {
        LogCapture log;
        EXPECT_FALSE(store.SaveAll({{"PlayerInfo", {{"gen", 3}}}, {"GameData", {{"gen", 3}}}}));
    }
    store.faultHook = nullptr;
    // The files already hold these values. Skipping the write as unchanged would leave the pending
    // list in force, and reopening would then give 3 and 3.
    ASSERT_TRUE(store.SaveAll({{"PlayerInfo", {{"gen", 1}}}, {"GameData", {{"gen", 2}}}}));
    LogCapture log;
    SaveStore reopened(folder);
    EXPECT_EQ((*reopened.Load("PlayerInfo"))["gen"], 1)
        << "the last save wins, not the pending one";
    EXPECT_EQ((*reopened.Load("GameData"))["gen"], 2);
}

TEST_F(SaveStoreTest, OneProcessHoldsTheFolderAtATime) {
    SaveStore first(folder);
    std::string error;
    ASSERT_TRUE(first.LockFolder(&error)) << error;
    {
        // The lock also keeps out a second store in the same process, which is what lets one test
        // play both copies.
        SaveStore second(folder);
        EXPECT_FALSE(second.LockFolder(&error));
        EXPECT_NE(error.find("another copy of the game"), std::string::npos) << error;
        // From here on each save of this store fails with the given text as its error.
        second.SetReadOnly(error);
        std::string why;
        EXPECT_FALSE(second.Save("progress", 1, &why));
        EXPECT_EQ(why, error) << "every write says why it did not happen";
    }
    EXPECT_TRUE(first.Save("progress", 2));
}

TEST_F(SaveStoreTest, AFolderThatIsAFileIsReported) {
    // SetUp removed the folder, and its parent may not exist yet when this test runs first.
    fs::create_directories(fs::path(folder).parent_path());
    WriteText(folder, "a file");
    LogCapture log;
    SaveStore store(folder);
    // The constructor does not throw; it keeps the problem for folderError(), and later saves and
    // locks fail.
    EXPECT_NE(store.folderError().find("is not a folder"), std::string::npos);
    std::string error;
    EXPECT_FALSE(store.Save("progress", 1, &error));
    EXPECT_NE(error.find(folder), std::string::npos) << error;
    EXPECT_FALSE(store.LockFolder());
    fs::remove(folder);
}
