#pragma once
// The static hub of the game's data:
//  - the configuration tables read from "GameConfigurations.bin" in the streaming assets
//    (the read-only folder shipped with the game), read once at start-up and unchanged
//    for the rest of the run;
//  - the two saved records, GameData and PlayerInfo, kept in the save store under their
//    class names, loaded once and changed in place until SaveData writes them back.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/data/GameConfigurations.pb.h"
#include "game/data/PlayerModel.h"
#include "game/data/ResourcesConfig.h"
#include "game/data/SaveRecords.h"
#include "kiln/routine/Routine.h"
#include "kiln/storage/SaveStore.h"

namespace meltrun {

class DataContral {
  public:
    static constexpr const char* kGameConfigurationsFile = "GameConfigurations.bin";
    // Levels 0 to 20 of every upgrade item need a row each.
    static constexpr int kMinItemRows = 21;

    // The loaded tables, or null before they are read.
    static const config::GameConfigurations* ExcleData() { return m_data.get(); }
    static void SetExcleData(std::unique_ptr<config::GameConfigurations> data);

    // The folder holding GameConfigurations.bin: the one the build generated, unless the
    // player's flags or a test set another. An empty path restores the default.
    static std::string GetStreamingAssetsPath();
    static void SetStreamingAssetsPath(std::string path);
    // GetStreamingAssetsPath() + "/GameConfigurations.bin".
    static std::string GameConfigurationsPath();

    // Reads, decodes and checks the file, and on success stores it in ExcleData. On failure
    // ExcleData is left as it was and `error` (if given) names the file and the fault.
    static bool LoadGameConfigurationsFrom(const std::string& path, std::string* error);

    // The same, spread over frames for start-up: loads, waits one frame, then calls
    // InitFinishCB. A failure is logged as an error and reported to `onError` if given;
    // InitFinishCB is then not called. Start it on a persistent component (ToolManager).
    static kiln::Routine LoadGameConfigurations(
        std::string path, std::function<void()> InitFinishCB,
        std::function<void(const std::string&)> onError = {});

    // Decoding and checking on their own, shared with the tables tool. `fileName` is only
    // used in the messages.
    static bool DecodeGameConfigurations(std::string_view bytes, const std::string& fileName,
                                         config::GameConfigurations* out, std::string* error);
    static bool ValidateGameConfigurations(const config::GameConfigurations& data,
                                           const std::string& fileName, std::string* error);

    // ---- start-up

    // Loads the configuration tables (a routine on the ToolManager, so it spans frames),
    // then the two records, then calls InitFinishCB. If the tables cannot be loaded, the
    // error is logged and given to `onError`, the records are not loaded and InitFinishCB
    // is not called. Needs a live World.
    static void LoadData(std::function<void()> InitFinishCB,
                         std::function<void(const std::string&)> onError = {});

    // ---- saved records

    // Null until loaded.
    static inline std::unique_ptr<GameData> gameData;
    static inline std::unique_ptr<PlayerInfo> playerData;
    // The runtime model over playerData, built right after it is loaded; null until then.
    static inline std::unique_ptr<PlayerModel> Player;
    // The resources configuration; empty lists until LoadData has read it.
    static inline ResourcesConfig Config;

    // The model of world playerData->CurrentWorldId (from 1); null before loading. A saved
    // id outside the worlds is reported and the first world is used.
    static WorldModel* CurrentWorld();
    // The record of CurrentWorld(), or null.
    static WorldInfo* CurrentWorldData();
    // Reads the resources configuration into Config; on failure logs an error naming the
    // file, leaves Config as it was and returns false.
    static bool LoadResourcesConfig();

    // Levels passed (the saved Level, never below 0) and the number of the level being
    // played (one more, held at the int range); 0 and 1 before loading.
    static int PassedLevels();
    static int LevelNumber();
    // Counts one more level passed.
    static void PassLevel();

    // Map number forced by the level-switch scene; -1 lets the level counter pick it.
    static inline int TestLv = -1;

    // The record stored under T's class name merged into T's defaults; or, when there is
    // none (or it could not be read and was set aside by the store), a defaulted record
    // that is written at once. A stored record in which something did not fit is kept aside
    // by the store (the original is never overwritten), and what did fit is loaded and
    // written as the new record.
    template <class T>
    static std::unique_ptr<T> Load();
    // Writes `data` under T's class name; false (logged) if the store refused.
    template <class T>
    static bool Save(const T& data);
    // Writes playerData and gameData (those loaded) as one save: after a crash both are from
    // the same save. False when it was not written; the reason is logged, reported to the run
    // status (kiln::RunStatus) and kept in SaveProblem() for the player to be told.
    static bool SaveData();
    // Why progress could not be saved the last time, or empty.
    static const std::string& SaveProblem() { return m_SaveProblem; }
    // Why progress is not being saved: the last failure, or the store being unusable or
    // read-only (a second copy of the game); empty while saving works.
    static std::string SaveBlocker();

    // The store the records go to: kiln::SaveStore::Default() unless a test sets one.
    static kiln::SaveStore& Store();
    static void SetStore(kiln::SaveStore* store);

    // The current time as a 64-bit mark: milliseconds since 1970-01-01 UTC. Marks are
    // independent of the time zone and of daylight-saving changes, so the difference of
    // two of them is the real time between them.
    static int64_t NowTime();
    // Seconds from `old` to `now` (negative if `now` is earlier).
    static float GetLevelTime(int64_t old, int64_t now);
    // Tests: replaces the clock behind NowTime (empty restores the system clock).
    static void SetNowTimeSource(std::function<int64_t()> source);

    // Forgets the tables, the records, the path override and any test store or clock.
    static void Reset();

  private:
    static inline std::unique_ptr<config::GameConfigurations> m_data;
    static inline std::string m_StreamingAssetsPath;
    static inline kiln::SaveStore* m_Store = nullptr;
    static inline std::function<int64_t()> m_NowTimeSource;
    // The last bad CurrentWorldId reported, so that CurrentWorld reports it once.
    static inline std::optional<int> m_ReportedWorldId;
    static inline std::string m_SaveProblem;
};

template <class T>
std::unique_ptr<T> DataContral::Load() {
    auto record = std::make_unique<T>();
    if (std::optional<nlohmann::json> stored = Store().Load(T::kClassName)) {
        if (record->Fill(*stored, T::kClassName)) return record;
        // The warnings above say what did not fit; the original is kept whole beside it (if it
        // cannot be moved, the store refuses to overwrite it).
        if (Store().KeepAside(T::kClassName, "did not fit the record (see the warnings above)"))
            Save(*record);
        return record;
    }
    record->InitDefault();
    Save(*record);
    return record;
}

template <class T>
bool DataContral::Save(const T& data) {
    return Store().Save(T::kClassName, data.ToJson());
}

}  // namespace meltrun
