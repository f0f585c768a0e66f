// Arbitrary bytes as a player's PlayerInfo.json, played: the game starts on it, the script
// presses Start and steers for a few hundred frames, then saves. Nothing may crash, and what
// the game writes must load back whole (a record the game wrote always fits).
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/core/CoreComponents.h"
#include "game/core/GameScenes.h"
#include "game/core/ScriptVerbs.h"
#include "game/data/DataContral.h"
#include "kiln/assets/EngineComponents.h"
#include "kiln/core/Application.h"
#include "kiln/core/Log.h"
#include "kiln/core/World.h"
#include "kiln/input/InputScript.h"
#include "kiln/input/InputScriptPlayer.h"
#include "kiln/storage/SaveStore.h"

#ifndef MELTRUN_FUZZ_STREAMING_ASSETS
#error "MELTRUN_FUZZ_STREAMING_ASSETS names the folder of GameConfigurations.bin"
#endif

namespace {

// Start, steer left and right, and keep going.
constexpr const char* kScript =
    "40 click MainPanel/Buttom/Start\n"
    "60 down 270 300\n70 move 150 300\n90 move 400 300\n110 up\n"
    "150 down 270 300\n170 move 100 300\n200 up\n";
constexpr int kFrames = 300;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder =
        (std::filesystem::temp_directory_path() / ("meltrun-fuzz-play-" + std::to_string(getpid())))
            .string();
    static bool once = [] {
        kiln::Log::SetConsoleEnabled(false);
        kiln::RegisterEngineComponents();
        meltrun::RegisterGameComponents();
        meltrun::RegisterGameScriptVerbs();
        return true;
    }();
    (void)once;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/PlayerInfo.json", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    {
        kiln::SaveStore store(folder);
        meltrun::DataContral::Reset();
        meltrun::DataContral::SetStore(&store);
        meltrun::DataContral::SetStreamingAssetsPath(MELTRUN_FUZZ_STREAMING_ASSETS);
        {
            kiln::World world;
            meltrun::RegisterGameScenes(world.scenes());
            world.LoadSceneNow(meltrun::kStartScene);
            kiln::InputScript script;
            std::string error;
            if (!kiln::InputScript::Parse(kScript, "fuzz-play.txt", script, error))
                __builtin_trap();
            world.GetService<kiln::InputScriptPlayer>().Play(std::move(script));
            world.StepFrames(kFrames, 1.0 / 60);
            world.NotifyQuit();  // saves
        }
        // What the game wrote must load back with nothing set aside.
        kiln::SaveStore reread(folder);
        if (auto written = reread.Load(meltrun::PlayerInfo::kClassName)) {
            meltrun::PlayerInfo player;
            if (!player.Fill(*written, "PlayerInfo")) __builtin_trap();
        }
        meltrun::DataContral::Reset();
    }
    kiln::Application::ResetForTests();
    return 0;
}
