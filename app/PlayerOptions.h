#pragma once
// The player's command-line flags. Each flag is one row of the table in PlayerOptions.cpp:
// to add one, add its field here and its row there (name, value name, help, how to apply).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace meltrun {

struct PlayerOptions {
    bool headless = false;
    long long frames = -1;           // -1: run until quit
    double frameTime = 0;            // > 0: fixed frame time in seconds
    std::optional<uint64_t> seed;    // seeds kiln::Random
    std::string saveDir;             // empty: the user's data folder
    std::string logFile;             // empty: stderr only
    std::string assetDir;            // empty: the build's asset folder
    std::string scene;               // empty: the registry's start scene
    std::string inputScript;         // empty: no scripted input
    std::string recordPath;          // non-empty: write the run's input there as a script
    std::string streamingAssetsDir;  // empty: the build's generated configuration folder
    std::string reportPath;          // non-empty: write a JSON snapshot of the game there at exit
    bool autoplay = false;           // the bot plays
    int levels = 0;                  // > 0: stop once this many levels have ended
    std::string screenshotPath;      // non-empty: save frame `screenshotFrame` as PNG, then exit
    long long screenshotFrame = 1;
    long long autosaveFrames = 0;  // > 0: save the progress every that many frames
    int screenWidth = 540;         // window (or headless screen) size
    int screenHeight = 960;
};

struct PlayerFlag {
    const char* name;       // "--frames"
    const char* valueName;  // "N", or null for a switch
    const char* help;
    // Applies the value (empty for a switch); returns an error message or "".
    std::function<std::string(PlayerOptions&, const std::string& value)> apply;
};

const std::vector<PlayerFlag>& PlayerFlags();

enum class ParseOutcome { Run, Help, Error };

// Accepts "--flag value" and "--flag=value". On Error, `error` says what was wrong.
ParseOutcome ParsePlayerOptions(const std::vector<std::string>& args, PlayerOptions& options,
                                std::string& error);
std::string PlayerUsage(const std::string& program);
// Every exit code and what it means, for the usage text.
const std::vector<std::pair<int, const char*>>& PlayerExitCodes();

}  // namespace meltrun
