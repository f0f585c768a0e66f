#pragma once
// The player: sets up the engine from the options, loads the start scene, runs the loop.
#include <memory>
#include <string>

#include "app/PlayerOptions.h"
#include "kiln/core/Application.h"

namespace meltrun {

// Exit codes (listed by --help; PlayerUsage prints kExitCodes).
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;  // could not start (log file, platform, start scene)
constexpr int kExitUsage = 2;    // bad command line
constexpr int kExitContent = 3;  // assets, a scene, template, map or the tables failed to load
constexpr int kExitScript = 4;   // the input script could not be read or played as written
constexpr int kExitSave = 5;     // progress could not be saved (folder unusable or in use)

// The exit code for the first fault a run reported (kiln::RunStatus), or kExitOk.
int ExitCodeForRunFaults();

int RunPlayer(const PlayerOptions& options);

// The platform backend for these options (PlayerPlatform.cpp); null with `error` set when
// it cannot be had.
std::unique_ptr<kiln::PlatformBackend> CreatePlatform(const PlayerOptions& options,
                                                      std::string& error);

}  // namespace meltrun
