/*
 * Holds the game's shared state: configuration tables, saved records, the player model built over
 * them, and the save store. LoadData reads the tables in a routine and, only if they pass the
 * checks, loads the saved records and builds the player model, which points into them. The level
 * and world accessors read that state and give neutral answers before it exists. SaveData writes
 * the records back and remembers a failure, which SaveBlocker then reports until a save succeeds.
 */
#include "game/data/DataContral.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <limits>

#include "game/core/ToolManager.h"
#include "kiln/core/FileReader.h"
#include "kiln/core/Log.h"
#include "kiln/core/Math.h"
#include "kiln/core/RunStatus.h"
#include "kiln/routine/RoutineScheduler.h"

#ifndef MELTRUN_STREAMING_ASSETS_DIR
#define MELTRUN_STREAMING_ASSETS_DIR "StreamingAssets"
#endif

namespace meltrun {

namespace {

// Callers may pass null when they do not want the text.
void SetError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error) {
    kiln::FileReadResult read = kiln::ReadWholeFile(path, kiln::FileKind::Table);
    if (!read.ok()) {
        SetError(error, read.error);
        return false;
    }
    *bytes = std::move(read.bytes);
    return true;
}

template <class Table>
bool CheckItemRows(const Table& table, const char* name, const std::string& fileName,
                   std::string* error) {
    if (table.size() >= DataContral::kMinItemRows) return true;
    SetError(error, fileName + ": table " + name + " has " + std::to_string(table.size()) +
                        " row(s); item levels 0 to 20 need at least " +
                        std::to_string(DataContral::kMinItemRows));
    return false;
}

}  // namespace

// Installs tables without the row checks that loading from a file applies. The previous message is
// destroyed, so pointers into it must not be kept.
void DataContral::SetExcleData(std::unique_ptr<config::GameConfigurations> data) {
    m_data = std::move(data);
}

std::string DataContral::GetStreamingAssetsPath() {
    return m_StreamingAssetsPath.empty() ? std::string(MELTRUN_STREAMING_ASSETS_DIR)
                                         : m_StreamingAssetsPath;
}

void DataContral::SetStreamingAssetsPath(std::string path) {
    m_StreamingAssetsPath = std::move(path);
}

std::string DataContral::GameConfigurationsPath() {
    return GetStreamingAssetsPath() + "/" + kGameConfigurationsFile;
}

bool DataContral::DecodeGameConfigurations(std::string_view bytes, const std::string& fileName,
                                           config::GameConfigurations* out, std::string* error) {
    // ParseFromArray takes its length as an int, so a larger size has to be refused before the
    // cast.
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        SetError(error, fileName + ": the file is too large to be the configuration tables");
        return false;
    }
    // A failed parse can leave `out` partly filled, so it should not be used after a false result.
    if (!out->ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
        SetError(error, fileName + ": the bytes do not decode as GameConfigurations (" +
                            std::to_string(bytes.size()) + " bytes; corrupt or not a tables file)");
        return false;
    }
    return true;
}

// Protobuf decodes an absent table as an empty one without an error, so successful decoding does
// not show that the item tables are complete. Checking stops at the first short table, and the
// error names that one.
bool DataContral::ValidateGameConfigurations(const config::GameConfigurations& data,
                                             const std::string& fileName, std::string* error) {
    return CheckItemRows(data.m_powerdata(), "PowerData (m_PowerData)", fileName, error) &&
           CheckItemRows(data.m_speeddata(), "SpeedData (m_SpeedData)", fileName, error) &&
           CheckItemRows(data.m_lengthdata(), "LengthData (m_LengthData)", fileName, error) &&
           CheckItemRows(data.m_incomedata(), "IncomeData (m_IncomeData)", fileName, error);
}

bool DataContral::LoadGameConfigurationsFrom(const std::string& path, std::string* error) {
    std::string bytes;
    if (!ReadWholeFile(path, &bytes, error)) return false;
    // Decoded and checked in a separate message, so a bad file leaves the tables already in use
    // untouched.
    auto data = std::make_unique<config::GameConfigurations>();
    if (!DecodeGameConfigurations(bytes, path, data.get(), error)) return false;
    if (!ValidateGameConfigurations(*data, path, error)) return false;
    m_data = std::move(data);
    return true;
}

// The path and callbacks are taken by value because the routine outlives the call that created it;
// references to the caller's temporaries would dangle after the wait.
kiln::Routine DataContral::LoadGameConfigurations(std::string path,
                                                  std::function<void()> InitFinishCB,
                                                  std::function<void(const std::string&)> onError) {
    kiln::Log::Info("Loading the configuration tables: ", path);
    std::string error;
    const bool loaded = LoadGameConfigurationsFrom(path, &error);
    // Both outcomes pass through this wait, so neither callback runs in the same step as the file
    // read.
    co_await kiln::NextFrame();
    if (!loaded) {
        kiln::Log::Error("Configuration tables not loaded: ", error);
        if (onError) onError(error);
        co_return;
    }
    kiln::Log::Info("Configuration tables loaded: ", path);
    if (InitFinishCB) InitFinishCB();
}

void DataContral::LoadData(std::function<void()> InitFinishCB,
                           std::function<void(const std::string&)> onError) {
    ToolManager* host = ToolManager::inst();
    if (!host) {
        const std::string error = "DataContral.LoadData: no world to run the loading in";
        kiln::Log::Error(error);
        if (onError) onError(error);
        return;
    }
    // The result is not used: a failure is logged inside, Config keeps its earlier value, and
    // loading goes on.
    LoadResourcesConfig();
    // Runs only after the tables have loaded. If they fail, the current records and player model
    // stay as they were.
    auto continuation = [InitFinishCB = std::move(InitFinishCB)] {
        Player.reset();  // it points into the playerData about to be replaced
        gameData = Load<GameData>();
        playerData = Load<PlayerInfo>();
        // Must follow the loading of playerData, since the model keeps the raw pointer it is
        // given.
        Player = std::make_unique<PlayerModel>(playerData.get());
        if (InitFinishCB) InitFinishCB();
    };
    kiln::StartRoutine(host, LoadGameConfigurations(GameConfigurationsPath(),
                                                    std::move(continuation), std::move(onError)));
}

int DataContral::PassedLevels() {
    return playerData ? std::max(playerData->Level, 0) : 0;
}

int DataContral::LevelNumber() {
    return kiln::math::SaturatingAdd(PassedLevels(), 1);
}

void DataContral::PassLevel() {
    // LevelNumber is the passed count plus one, so 4 becomes 5. A negative saved level counts as 0
    // and becomes 1.
    if (playerData) playerData->Level = LevelNumber();
}

WorldModel* DataContral::CurrentWorld() {
    if (!Player || !playerData || Player->WorldModels.empty()) return nullptr;
    const int id = playerData->CurrentWorldId;
    const int count = static_cast<int>(Player->WorldModels.size());
    // World ids start at 1 and the vector at 0, so id 2 is element 1. The pointer is into the
    // player model and dies when LoadData or Reset replaces it.
    if (id >= 1 && id <= count) return &Player->WorldModels[id - 1];
    // Reports a given bad id once, since this accessor is called repeatedly. The saved id itself
    // is not corrected.
    if (m_ReportedWorldId != id) {
        kiln::Log::Error("DataContral.CurrentWorld: the saved CurrentWorldId ", id,
                         " names no world (there are ", count, "); using world 1");
        m_ReportedWorldId = id;
    }
    return &Player->WorldModels[0];
}

WorldInfo* DataContral::CurrentWorldData() {
    WorldModel* world = CurrentWorld();
    return world ? world->Info : nullptr;
}

bool DataContral::LoadResourcesConfig() {
    std::string error;
    std::optional<ResourcesConfig> config = ResourcesConfig::Load(error);
    if (!config) {
        kiln::Log::Error("Resources configuration not loaded: ", error);
        return false;
    }
    Config = std::move(*config);
    return true;
}

bool DataContral::SaveData() {
    kiln::SaveStore::Records records;
    if (playerData) records.emplace_back(PlayerInfo::kClassName, playerData->ToJson());
    if (gameData) records.emplace_back(GameData::kClassName, gameData->ToJson());
    // Before anything is loaded there is nothing to write, and that counts as success.
    if (records.empty()) return true;
    // Logged before the write, so that whatever lands on disk is in the log (the crash test
    // checks the records it finds against these lines).
    if (playerData && gameData) {
        const WorldInfo* world = CurrentWorldData();
        kiln::Log::Info("saving: money ", static_cast<long long>(world ? world->Money : 0),
                        ", game time ", gameData->GameTime);
    }
    std::string error;
    // Both records go to the store in one call, so a failure is reported for the save as a whole.
    if (Store().SaveAll(records, &error)) {
        m_SaveProblem.clear();
        return true;
    }
    // Tested before the new error is stored, so a run of failed saves reports one fault, and the
    // next report needs a success in between. The stored text still follows the latest failure.
    if (m_SaveProblem.empty()) kiln::RunStatus::Report(kiln::RunFault::Save, error);
    m_SaveProblem = error;
    return false;
}

std::string DataContral::SaveBlocker() {
    // The last failed save takes precedence over the store's own folder and read-only reasons.
    if (!m_SaveProblem.empty()) return m_SaveProblem;
    if (!Store().folderError().empty()) return "cannot keep saves: " + Store().folderError();
    return Store().readOnlyReason();
}

kiln::SaveStore& DataContral::Store() {
    return m_Store ? *m_Store : kiln::SaveStore::Default();
}

// The store is not owned and must stay alive while it is set; null returns to the default store.
void DataContral::SetStore(kiln::SaveStore* store) {
    m_Store = store;
}

int64_t DataContral::NowTime() {
    if (m_NowTimeSource) return m_NowTimeSource();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

float DataContral::GetLevelTime(int64_t old, int64_t now) {
    // Subtracts as integers first: a float near today's millisecond timestamps has steps of about
    // 131 seconds. From 1000 to 2500 gives 1.5 seconds, and the result is negative if `now` is
    // earlier than `old`.
    return static_cast<float>(static_cast<double>(now - old) / 1000.0);
}

// An empty function brings back the system clock.
void DataContral::SetNowTimeSource(std::function<int64_t()> source) {
    m_NowTimeSource = std::move(source);
}

void DataContral::Reset() {
    m_data.reset();
    m_StreamingAssetsPath.clear();
    // Goes before playerData, which the model points into. Nothing is saved here, so unsaved
    // changes are dropped.
    Player.reset();
    gameData.reset();
    playerData.reset();
    Config = ResourcesConfig();
    m_ReportedWorldId.reset();
    m_SaveProblem.clear();
    TestLv = -1;
    m_Store = nullptr;
    m_NowTimeSource = nullptr;
}

}  // namespace meltrun
