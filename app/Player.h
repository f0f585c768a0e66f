#pragma once
// The player: sets up the engine from the options, loads the start scene, runs the loop.
#include <memory>
#include <string>

#include "app/PlayerOptions.h"
#include "kiln/core/Application.h"

namespace meltrun {

// Exit codes.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;  // could not start (log file, platform, start scene)
constexpr int kExitUsage = 2;    // bad command line

int RunPlayer(const PlayerOptions& options);

// The platform backend for these options (PlayerPlatform.cpp); null with `error` set when
// it cannot be had.
std::unique_ptr<kiln::PlatformBackend> CreatePlatform(const PlayerOptions& options,
                                                      std::string& error);

}  // namespace meltrun
