// Saved records: defaults, the Fill merge rules, JSON by field name, Load/Save/SaveData.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "game/data/DataContral.h"
#include "kiln/core/Log.h"
#include "kiln/core/RunStatus.h"
#include "kiln/core/World.h"

using meltrun::AIMapInfo;
using meltrun::DataContral;
using meltrun::GameData;
using meltrun::PlayerInfo;
using meltrun::PlayerModel;
using meltrun::WorldInfo;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Builds a player record from stored JSON alone. The path name passed here becomes the root of the
// paths in logged warnings, such as "PlayerInfo.Level". No InitDefault call is needed first,
// because Fill itself starts from the defaults.
PlayerInfo Filled(const json& stored) {
    PlayerInfo p;
    p.Fill(stored, "PlayerInfo");
    return p;
}

// Nine entries with just index 0 unlocked. Skins and hats share this default, so the tests compare
// both lists with it.
const std::vector<bool> kDefaultUnlocks = {true,  false, false, false, false,
                                           false, false, false, false};

}  // namespace

TEST(SaveRecords, Defaults) {
    PlayerInfo p;
    p.InitDefault();
    EXPECT_EQ(p.CurrentWorldId, 1);
    ASSERT_EQ(p.WorldInfos.size(), 1u);
    EXPECT_TRUE(p.ShowNewPlayerTutorial);
    EXPECT_EQ(p.OfflineTime, 0);
    EXPECT_TRUE(p.IsFristOrder);
    EXPECT_EQ(p.Level, 0);
    EXPECT_TRUE(p.EvtNum.empty());
    EXPECT_TRUE(p.HasMusic);
    EXPECT_TRUE(p.HasVibrations);
    const WorldInfo& w = p.WorldInfos[0];
    EXPECT_EQ(w.Money, 100.0f);
    EXPECT_EQ(w.Currency, 0.0f);
    // Pointers to the four upgrade items let one loop check them, as they share the BaseItemInfo
    // type.
    for (const meltrun::BaseItemInfo* item : {&w.Power, &w.Speed, &w.Length, &w.Income}) {
        EXPECT_EQ(item->Rank, 0);
        EXPECT_EQ(item->Lv, 0);
    }
    EXPECT_EQ(w.SkinStates, kDefaultUnlocks);
    EXPECT_EQ(w.HatStates, kDefaultUnlocks);
    EXPECT_EQ(w.UnlockSkinIndex, 1);
    EXPECT_EQ(w.CurrentHatIndex, 0);
    EXPECT_EQ(w.MachineUnlockNum, (std::vector<int>{0, 0, 0}));
    // The "none yet" indexes start at -1, not 0, so a record that was merely zeroed would fail
    // here and at FreeInfo.Index below.
    EXPECT_EQ(w.MachineUnlockIndex, -1);
    EXPECT_EQ(w.DiamondAreaNum, (std::vector<int>{0, 0}));
    EXPECT_EQ(w.FreeInfo.Index, -1);
    EXPECT_TRUE(w.FreeInfo.AIMapInfos.empty());
    EXPECT_TRUE(w.FreeInfo.AIDataList.empty());
    EXPECT_EQ(w.FreeInfo.EatAICount, 0);
}

// Checks the JSON form by name and the declaration order by a visitor. The order needs its own
// check because nlohmann::json keeps object members sorted by key, so the JSON cannot show it.
TEST(SaveRecords, JsonIsByFieldNameInDeclarationOrder) {
    PlayerInfo p;
    p.InitDefault();
    const json j = p.ToJson();
    EXPECT_EQ(j["WorldInfos"][0]["Power"], (json{{"Rank", 0}, {"Lv", 0}}));
    EXPECT_EQ(j["WorldInfos"][0]["FreeInfo"]["Index"], -1);
    EXPECT_EQ(j["HasMusic"], true);
    p.WorldInfos[0].Money = 0.1f;
    // Widening 0.1f straight to double would print 0.10000000149011612. ToJson must therefore pick
    // a short decimal that still reads back as the same float, which the next check confirms.
    EXPECT_EQ(p.ToJson()["WorldInfos"][0]["Money"].dump(), "0.1");  // readable, and exact:
    EXPECT_EQ(Filled(p.ToJson()).WorldInfos[0].Money, 0.1f);
    std::vector<std::string> names;
    // Collects field names and ignores the values. Each overload does the same thing, since
    // VisitFields picks the overload by the field's type and a name must be noted whichever one is
    // called.
    struct Names : meltrun::SaveFieldVisitor {
        std::vector<std::string>& out;
        explicit Names(std::vector<std::string>& o) : out(o) {}
        void Field(const char* n, int&) override { out.push_back(n); }
        void Field(const char* n, int64_t&) override { out.push_back(n); }
        void Field(const char* n, float&) override { out.push_back(n); }
        void Field(const char* n, bool&) override { out.push_back(n); }
        void Field(const char* n, std::string&) override { out.push_back(n); }
        void Field(const char* n, std::vector<bool>&) override { out.push_back(n); }
        void Field(const char* n, std::vector<int>&) override { out.push_back(n); }
        void Field(const char* n, std::map<std::string, int>&) override { out.push_back(n); }
        void Field(const char* n, meltrun::BaseSaveInfo&) override { out.push_back(n); }
        void Field(const char* n, meltrun::SaveRecordList&) override { out.push_back(n); }
    } visitor(names);
    WorldInfo w;
    // The visit covers one level: a nested record such as Power reports its own name, and its Rank
    // and Lv do not appear, because this visitor does not descend into it.
    w.VisitFields(visitor);
    EXPECT_EQ(names, (std::vector<std::string>{
                         "Money", "Currency", "Power", "Speed", "Length", "Income", "SkinStates",
                         "HatStates", "UnlockProgress", "CurrentSkinIndex", "UnlockSkinIndex",
                         "DiamondNum", "CurrentHatIndex", "MachineUnlockNum", "MachineUnlockIndex",
                         "DiamondAreaNum", "FreeInfo"}));
}

// A stored list of plain values replaces the default as a whole, whatever its length; an empty one
// counts as nothing stored.
TEST(SaveRecordsFill, PlainListsReplaceUnlessEmpty) {
    const std::vector<bool> five = {true, true, false, true, false};
    PlayerInfo p = Filled({{"WorldInfos", {{{"SkinStates", five}, {"HatStates", json::array()}}}}});
    // Five stored entries over nine defaults give five, so nothing is padded from the default
    // list.
    EXPECT_EQ(p.WorldInfos[0].SkinStates, five);
    EXPECT_EQ(p.WorldInfos[0].HatStates, kDefaultUnlocks);
    // The longer case: four stored numbers replace the default three.
    p = Filled({{"WorldInfos", {{{"MachineUnlockNum", {4, 5, 6, 7}}}}}});
    EXPECT_EQ(p.WorldInfos[0].MachineUnlockNum, (std::vector<int>{4, 5, 6, 7}));
}

TEST(SaveRecordsFill, RecordListsMergeByPosition) {
    // Entry 0 merges into the default world; entry 1 is a new world filled from the store,
    // so what it lacks comes from WorldInfo's defaults.
    PlayerInfo p = Filled({{"WorldInfos", {{{"Money", 5.5}}, {{"DiamondNum", 3}}}}});
    ASSERT_EQ(p.WorldInfos.size(), 2u);
    EXPECT_EQ(p.WorldInfos[0].Money, 5.5f);
    EXPECT_EQ(p.WorldInfos[0].SkinStates, kDefaultUnlocks);
    EXPECT_EQ(p.WorldInfos[1].DiamondNum, 3);
    // Entry 1 stored just DiamondNum, so its Money is the 100 of a default world and not the 5.5
    // of entry 0.
    EXPECT_EQ(p.WorldInfos[1].Money, 100.0f);
    EXPECT_EQ(p.WorldInfos[1].FreeInfo.Index, -1);
    // An empty stored list keeps the default world.
    EXPECT_EQ(Filled({{"WorldInfos", json::array()}}).WorldInfos.size(), 1u);
}

// The default area has no houses, so each stored house is appended as a new record and the order
// of the store is kept.
TEST(SaveRecordsFill, FreeModeHousesAreRebuiltFromTheStore) {
    // The third house has no GroupAINum on purpose, to show that a missing member of a list
    // element falls back to that element's own default, 0.
    const json houses = {{{"HouseAINum", 4}, {"GroupAINum", 1}},
                         {{"HouseAINum", 0}, {"GroupAINum", 2}},
                         {{"HouseAINum", 7}}};
    PlayerInfo p = Filled({{"WorldInfos",
                            {{{"FreeInfo",
                               {{"Index", 2},
                                {"AIMapInfos", houses},
                                {"AIDataList", {3, 1}},
                                {"EatAICount", 9}}}}}}});
    const meltrun::FreeInfo& f = p.WorldInfos[0].FreeInfo;
    EXPECT_EQ(f.Index, 2);
    ASSERT_EQ(f.AIMapInfos.size(), 3u);
    EXPECT_EQ(f.AIMapInfos[0].HouseAINum, 4);
    EXPECT_EQ(f.AIMapInfos[1].GroupAINum, 2);
    EXPECT_EQ(f.AIMapInfos[2].HouseAINum, 7);
    EXPECT_EQ(f.AIMapInfos[2].GroupAINum, 0);
    EXPECT_EQ(f.AIDataList, (std::vector<int>{3, 1}));
    EXPECT_EQ(f.EatAICount, 9);
}

// One stored value of each remaining kind: flags, an int, a 64-bit time, a dictionary and a record
// nested inside a list element.
TEST(SaveRecordsFill, ScalarsNestedRecordsAndTheDictionary) {
    PlayerInfo p = Filled({{"HasMusic", false},
                           {"Level", 12},
                           {"OfflineTime", 1766476800123LL},
                           {"EvtNum", {{"upgrade", 3}, {"win", 1}}},
                           {"WorldInfos", {{{"Power", {{"Lv", 5}}}}}}});
    // A stored false beats the default true, while HasVibrations, which was not stored, stays
    // true.
    EXPECT_FALSE(p.HasMusic);
    EXPECT_TRUE(p.HasVibrations);
    EXPECT_EQ(p.Level, 12);
    // This value is far above the int limit of 2147483647, so it survives only if the field is
    // read and kept as 64 bits.
    EXPECT_EQ(p.OfflineTime, 1766476800123LL);
    EXPECT_EQ(p.EvtNum, (std::map<std::string, int>{{"upgrade", 3}, {"win", 1}}));
    EXPECT_EQ(p.WorldInfos[0].Power.Lv, 5);
    // Nested records merge member by member: Lv came from the store, and Rank, absent from the
    // stored Power, kept its default.
    EXPECT_EQ(p.WorldInfos[0].Power.Rank, 0);
    EXPECT_EQ(p.WorldInfos[0].Speed.Lv, 0);
}

TEST(SaveRecordsFill, AbsentOrNullMembersKeepTheirDefaults) {
    // A save made before HasMusic existed must not switch the sound off.
    PlayerInfo p = Filled({{"Level", 3}, {"HasVibrations", nullptr}, {"WorldInfos", nullptr}});
    // Absent and null are treated alike: HasMusic is missing, HasVibrations is null, and both keep
    // true. The null WorldInfos likewise leaves the default world in place.
    EXPECT_TRUE(p.HasMusic);
    EXPECT_TRUE(p.HasVibrations);
    EXPECT_TRUE(p.EvtNum.empty());
    ASSERT_EQ(p.WorldInfos.size(), 1u);
    EXPECT_EQ(p.WorldInfos[0].Money, 100.0f);
    // Zero values that were stored are taken as stored.
    p = Filled({{"CurrentWorldId", 0}, {"IsFristOrder", false}});
    EXPECT_EQ(p.CurrentWorldId, 0);
    EXPECT_FALSE(p.IsFristOrder);
}

// Fill does not merge into what the record held before. It resets to the defaults first, so
// earlier state cannot leak into a loaded record.
TEST(SaveRecordsFill, StartsFromDefaultsAndIgnoresUnknownMembers) {
    PlayerInfo p;
    p.InitDefault();
    p.Level = 7;
    // Two extra worlds are added so that a Fill which skipped the reset would leave three behind.
    p.WorldInfos.resize(3);
    p.Fill(json{{"Obsolete", 1}, {"HasMusic", false}});
    EXPECT_EQ(p.Level, 0);
    EXPECT_EQ(p.WorldInfos.size(), 1u);
    EXPECT_FALSE(p.HasMusic);
    // Filling from a record in memory is the same as from its JSON.
    PlayerInfo copy;
    // This overload takes another record instead of JSON; comparing the JSON of both covers their
    // fields in one check.
    copy.Fill(p);
    EXPECT_EQ(copy.ToJson(), p.ToJson());
}

// A bad member costs only itself: it keeps its default, its neighbours still load, and one warning
// names its full path.
TEST(SaveRecordsFill, MembersOfTheWrongTypeKeepDefaultsAndAreReported) {
    kiln::LogCapture log;
    PlayerInfo p =
        Filled({{"Level", "ten"},
                {"HasMusic", 0},
                {"CurrentWorldId", 3000000000LL},
                {"EvtNum", {{"ok", 2}, {"bad", "x"}}},
                {"WorldInfos",
                 {{{"Money", "lots"}, {"SkinStates", {true, 1}}, {"Power", 5}}, nullptr, 42}}});
    EXPECT_EQ(p.Level, 0);
    // The number 0 is not accepted as false. If it were converted, the music would be switched off
    // by a malformed save.
    EXPECT_TRUE(p.HasMusic);
    // 3000000000 does not fit an int. It is refused like a wrong type instead of being wrapped to
    // a negative world id.
    EXPECT_EQ(p.CurrentWorldId, 1);
    // The dictionary is checked entry by entry, so "bad" is dropped and "ok" stays.
    EXPECT_EQ(p.EvtNum, (std::map<std::string, int>{{"ok", 2}}));
    // Elements that cannot be read still take up a position. Dropping the null or the 42 would
    // shift later worlds to a wrong index.
    ASSERT_EQ(p.WorldInfos.size(), 3u);
    EXPECT_EQ(p.WorldInfos[0].Money, 100.0f);
    // Plain lists are all or nothing: one number among the bools rejects the whole list, unlike
    // the dictionary above.
    EXPECT_EQ(p.WorldInfos[0].SkinStates, kDefaultUnlocks);
    EXPECT_EQ(p.WorldInfos[1].Money, 100.0f);  // a null element still holds its place
    EXPECT_EQ(p.WorldInfos[2].UnlockSkinIndex, 1);
    for (const char* path : {"PlayerInfo.Level", "PlayerInfo.HasMusic", "PlayerInfo.CurrentWorldId",
                             "PlayerInfo.EvtNum.bad", "PlayerInfo.WorldInfos[0].Money",
                             "PlayerInfo.WorldInfos[0].SkinStates",
                             "PlayerInfo.WorldInfos[0].Power", "PlayerInfo.WorldInfos[2]"})
        EXPECT_TRUE(log.Contains(path)) << path;
    // A null element means "not stored", which is no error, so it gets defaults without a warning.
    EXPECT_FALSE(log.Contains("WorldInfos[1]"));
    // The exact count matches the eight paths above, so a member reported twice, or a further
    // warning from a parent record, would fail the test.
    EXPECT_EQ(log.CountLevel(kiln::LogLevel::Warning), 8u);
}

// The base version throws, so a record type that forgets its own InitDefault is noticed as soon as
// it is called. AIMapInfo does have one, which leaves the record as it is.
TEST(SaveRecords, BaseInitDefaultIsNotMeantToBeReached) {
    struct Bare : meltrun::BaseSaveInfo {
        void VisitFields(meltrun::SaveFieldVisitor&) override {}
    } bare;
    // The exception is caught by hand because EXPECT_THROW would check its type but not its
    // message. FAIL covers the case where nothing is thrown.
    try {
        bare.InitDefault();
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "BaseSaveInfo.InitDefault Not impl!");
    }
    AIMapInfo house;
    house.HouseAINum = 4;
    // HouseAINum stays at 4, so a caller cannot rely on this InitDefault to clear a used house
    // record.
    house.InitDefault();  // sets nothing
    EXPECT_EQ(house.HouseAINum, 4);
}

namespace {
// Gives each test an empty store in a folder named after the test. DataContral gets a raw pointer
// while the fixture owns the store, so Reset in TearDown must run before store_ is destroyed.
// DataContral's state is static, which is why SetUp resets it too.
class DataContralSaveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        DataContral::Reset();
        folder_ = fs::path(TEST_OUTPUT_DIR) / "saves" /
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Files left by an earlier run would be loaded as a real save and hide the first-start
        // behaviour, so the folder goes before the store is made.
        fs::remove_all(folder_);
        store_ = std::make_unique<kiln::SaveStore>(folder_.string());
        DataContral::SetStore(store_.get());
    }
    void TearDown() override { DataContral::Reset(); }

    // Reads the file straight from disk, past DataContral and the store, so a test sees what was
    // really written and not what a loader would repair.
    json StoredFile(const std::string& key) {
        std::ifstream in(folder_ / (key + ".json"));
        return json::parse(in);
    }

    fs::path folder_;
    std::unique_ptr<kiln::SaveStore> store_;
};
}  // namespace

TEST_F(DataContralSaveTest, FirstStartCreatesAndWritesDefaults) {
    auto game = DataContral::Load<GameData>();
    auto player = DataContral::Load<PlayerInfo>();
    EXPECT_EQ(game->GameTime, 0);
    ASSERT_EQ(player->WorldInfos.size(), 1u);
    EXPECT_EQ(player->WorldInfos[0].Money, 100.0f);
    EXPECT_EQ(player->WorldInfos[0].UnlockSkinIndex, 1);
    EXPECT_EQ(player->WorldInfos[0].MachineUnlockIndex, -1);
    EXPECT_EQ(player->WorldInfos[0].FreeInfo.Index, -1);
    // SaveData was not called here: Load itself writes the defaults when there is no record yet.
    EXPECT_EQ(StoredFile("GameData"), game->ToJson());
    EXPECT_EQ(StoredFile("PlayerInfo"), player->ToJson());
}

TEST_F(DataContralSaveTest, SavedStateLoadsBackAndOnlyTheLatestIsKept) {
    DataContral::playerData = DataContral::Load<PlayerInfo>();
    DataContral::gameData = DataContral::Load<GameData>();
    DataContral::playerData->Level = 4;
    DataContral::playerData->WorldInfos[0].Income.Lv = 3;
    DataContral::playerData->EvtNum["win"] = 4;
    DataContral::gameData->GameTime = 90;
    DataContral::SaveData();
    // The second save changes one field, so the file must show 5 and not the 4 of the first save.
    DataContral::playerData->Level = 5;
    DataContral::SaveData();
    EXPECT_EQ(StoredFile("PlayerInfo")["Level"], 5);

    // Load returns a separate record and leaves DataContral::playerData alone, so the two can be
    // compared afterwards.
    auto player = DataContral::Load<PlayerInfo>();
    EXPECT_EQ(player->ToJson(), DataContral::playerData->ToJson());
    EXPECT_EQ(DataContral::Load<GameData>()->GameTime, 90);
    EXPECT_EQ(player->WorldInfos[0].Income.Lv, 3);
}

// Both records are still null here. SaveData must skip them instead of writing defaults over a
// save that has not been loaded yet.
TEST_F(DataContralSaveTest, SaveDataBeforeLoadingWritesNothing) {
    DataContral::SaveData();
    EXPECT_FALSE(store_->Has("PlayerInfo"));
    EXPECT_FALSE(store_->Has("GameData"));
}

TEST_F(DataContralSaveTest, AnUnreadableRecordIsKeptAsideAndDefaultsAreUsed) {
    fs::create_directories(folder_);
    // The text stops inside the list, as after an interrupted write. It does not parse, so even
    // the readable Level 9 is not taken.
    std::ofstream(folder_ / "PlayerInfo.json") << "{\"Level\": 9, \"WorldInfos\": [";
    kiln::LogCapture log;
    auto player = DataContral::Load<PlayerInfo>();
    EXPECT_EQ(player->Level, 0);
    EXPECT_EQ(player->WorldInfos[0].Money, 100.0f);
    bool keptAside = false;
    // What follows "corrupt-" in the file name is not fixed here, so the folder is searched by
    // prefix.
    for (const auto& entry : fs::directory_iterator(folder_))
        if (entry.path().filename().string().starts_with("PlayerInfo.corrupt-")) keptAside = true;
    EXPECT_TRUE(keptAside);
    EXPECT_TRUE(log.Contains("PlayerInfo"));
}

// A record that parses but does not fit: what fitted loads, the original is kept whole
// beside it (never written over), and the reason is logged. Top-level values that are no
// record at all keep nothing but the copy.
TEST_F(DataContralSaveTest, ARecordThatDoesNotFitIsKeptAsideAndWhatFittedLoads) {
    struct Case {
        const char* stored;
        int level;  // what loads
        float money;
        const char* logged;
    };
    // In the first two rows one Money value is refused and the Level beside it still loads. 1e39
    // parses as a double but is above the float limit of about 3.4e38. The last three are valid
    // JSON but no object, so Level falls back to 0.
    const std::vector<Case> cases = {
        {R"({"Level": 6, "WorldInfos": [{"Money": "987654"}]})", 6, 100, "WorldInfos[0].Money"},
        {R"({"Level": 2, "WorldInfos": [{"Money": 1e39}]})", 2, 100, "within the float range"},
        {"[]", 0, 100, "found array"},
        {R"("x")", 0, 100, "found string"},
        {"null", 0, 100, "found null"},
    };
    for (const Case& c : cases) {
        // The folder is emptied for each case, otherwise copies kept from earlier cases would
        // break the check for exactly one.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        std::ofstream(folder_ / "PlayerInfo.json") << c.stored;
        kiln::LogCapture log;
        auto player = DataContral::Load<PlayerInfo>();
        EXPECT_EQ(player->Level, c.level) << c.stored;
        EXPECT_EQ(player->WorldInfos[0].Money, c.money) << c.stored;
        EXPECT_TRUE(log.Contains(c.logged)) << c.stored;
        EXPECT_TRUE(log.Contains("did not fit")) << c.stored;
        std::vector<std::string> aside;
        for (const auto& entry : fs::directory_iterator(folder_))
            if (entry.path().filename().string().starts_with("PlayerInfo.corrupt-"))
                aside.push_back(entry.path().string());
        ASSERT_EQ(aside.size(), 1u) << c.stored;
        std::ifstream kept(aside[0]);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), c.stored);
        // Load has already written the repaired record under the normal name, so the next start
        // reads a file that fits.
        EXPECT_EQ(StoredFile("PlayerInfo"), player->ToJson()) << "what loaded is the new record";
    }
}

// Money past the float range is saved as the largest float, never as null.
TEST_F(DataContralSaveTest, InfiniteMoneyIsSavedAsTheLargestFloat) {
    DataContral::playerData = DataContral::Load<PlayerInfo>();
    // The JSON library writes a non-finite number as null, and a null member loads as its default,
    // so without the clamp a player with too much money would come back with 100.
    DataContral::playerData->WorldInfos[0].Money = std::numeric_limits<float>::infinity();
    // gameData was never loaded in this test; a null record is skipped and does not make the save
    // fail.
    ASSERT_TRUE(DataContral::SaveData());
    // Read as a double for a strict check. The rounded 3.4028235e38 lies slightly above the
    // largest float and would be out of range when loaded.
    EXPECT_EQ(StoredFile("PlayerInfo")["WorldInfos"][0]["Money"].get<double>(),
              std::numeric_limits<float>::max());
    EXPECT_EQ(DataContral::Load<PlayerInfo>()->WorldInfos[0].Money,
              std::numeric_limits<float>::max());
}

TEST_F(DataContralSaveTest, ASaveThatCannotBeWrittenIsReported) {
    DataContral::playerData = DataContral::Load<PlayerInfo>();
    DataContral::gameData = DataContral::Load<GameData>();
    // Unlike infinity, a NaN has no sensible nearest value, so the save is refused instead of
    // clamped.
    DataContral::playerData->WorldInfos[0].Money = std::nanf("");
    // RunStatus outlives the test, so it is cleared before, to see only this fault, and again at
    // the end, to leave none for later tests.
    kiln::RunStatus::Reset();
    kiln::LogCapture log;
    EXPECT_FALSE(DataContral::SaveData());
    EXPECT_NE(DataContral::SaveProblem().find("not finite"), std::string::npos);
    EXPECT_TRUE(kiln::RunStatus::Has(kiln::RunFault::Save));
    // 100 is the default that Load wrote at the start, so the failed save did not touch the file.
    EXPECT_EQ(StoredFile("PlayerInfo")["WorldInfos"][0]["Money"], 100) << "the old save stands";
    DataContral::playerData->WorldInfos[0].Money = 5;
    EXPECT_TRUE(DataContral::SaveData());
    // A save that succeeds clears the problem text left by the failed one.
    EXPECT_TRUE(DataContral::SaveProblem().empty());
    kiln::RunStatus::Reset();
}

// Counters loaded at the int limit stay there instead of wrapping negative.
TEST_F(DataContralSaveTest, CountersFromASaveSaturate) {
    constexpr int kMax = std::numeric_limits<int>::max();
    DataContral::playerData = DataContral::Load<PlayerInfo>();
    DataContral::playerData->EvtNum["level_start"] = kMax;
    DataContral::playerData->Level = kMax;
    // The model works on the same record through a raw pointer, so playerData must not be replaced
    // while the model is in use.
    PlayerModel model(DataContral::playerData.get());
    EXPECT_EQ(model.GetEventNum("level_start", true), kMax);
    // The level number is the passed levels plus one: Level 0 gives 1. At the int limit that sum
    // would overflow, so it stays at the limit.
    EXPECT_EQ(DataContral::LevelNumber(), kMax);
    DataContral::PassLevel();
    EXPECT_EQ(DataContral::playerData->Level, kMax);
    DataContral::playerData->Level = -7;
    EXPECT_EQ(DataContral::PassedLevels(), 0) << "a negative level counts as none passed";
    EXPECT_EQ(DataContral::LevelNumber(), 1);
}

// Times are in milliseconds: 4500 - 1000 = 3500, which gives 3.5 seconds. Swapped arguments give a
// negative time and are not clamped to zero.
TEST(DataContralTime, LevelTimeIsTheDifferenceInSeconds) {
    EXPECT_FLOAT_EQ(DataContral::GetLevelTime(1000, 4500), 3.5f);
    EXPECT_FLOAT_EQ(DataContral::GetLevelTime(4500, 1000), -3.5f);
    DataContral::SetNowTimeSource([] { return int64_t{123456}; });
    EXPECT_EQ(DataContral::NowTime(), 123456);
    // An empty function brings back the real clock.
    DataContral::SetNowTimeSource({});
    const int64_t a = DataContral::NowTime();
    // The bound also checks the unit, since a clock counting seconds would return a value about a
    // thousand times smaller.
    EXPECT_GT(a, 1'600'000'000'000LL);  // a real clock, in milliseconds since 1970
    // This test has no fixture to clean up after it, so it resets the shared state itself.
    DataContral::Reset();
}

TEST_F(DataContralSaveTest, LoadDataReadsTheTablesThenTheRecords) {
    kiln::World world;
    int finished = 0;
    // The callback must find the tables and both records in place, because callers start the game
    // from it.
    DataContral::LoadData([&] {
        ++finished;
        EXPECT_NE(DataContral::ExcleData(), nullptr);
        EXPECT_NE(DataContral::gameData, nullptr);
        EXPECT_NE(DataContral::playerData, nullptr);
    });
    // Loading does not finish inside the call. Until the world has stepped its frames, the
    // callback has not run and playerData is still null.
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(DataContral::playerData, nullptr);
    world.StepFrames(2, 1.0 / 60);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(store_->Has("PlayerInfo"));
    EXPECT_TRUE(store_->Has("GameData"));
}

TEST_F(DataContralSaveTest, LoadDataStopsWhenTheTablesAreMissing) {
    kiln::World world;
    kiln::LogCapture log;
    // The path points into a folder that does not exist, so the table file cannot be found there.
    DataContral::SetStreamingAssetsPath((folder_ / "nowhere").string());
    int finished = 0;
    std::string error;
    DataContral::LoadData([&] { ++finished; }, [&](const std::string& e) { error = e; });
    world.StepFrames(2, 1.0 / 60);
    EXPECT_EQ(finished, 0);
    EXPECT_NE(error.find("GameConfigurations.bin"), std::string::npos) << error;
    EXPECT_EQ(DataContral::playerData, nullptr);
    // The failure comes before the records are touched, so no default player is written when the
    // tables are missing.
    EXPECT_FALSE(store_->Has("PlayerInfo"));
}
