#pragma once
// The static hub of the game's data. For now: the configuration tables read from
// "GameConfigurations.bin" in the streaming assets (the read-only folder shipped with the
// game). The tables are read once at start-up and stay unchanged for the rest of the run.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "game/data/GameConfigurations.pb.h"
#include "kiln/routine/Routine.h"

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

    // Forgets the tables and the path override (between tests).
    static void Reset();

  private:
    static inline std::unique_ptr<config::GameConfigurations> m_data;
    static inline std::string m_StreamingAssetsPath;
};

}  // namespace meltrun
