#include "app/Player.h"

#include <cstdio>

#include <filesystem>
#include <fstream>
#include <optional>

#include "app/SceneList.h"
#include "game/bot/AutoPlay.h"
#include "game/core/GameReport.h"
#include "game/core/LevelLog.h"
#include "game/core/ScriptVerbs.h"
#include "game/data/DataContral.h"
#include "kiln/assets/Resources.h"
#include "kiln/audio/Audio.h"
#include "kiln/audio/AudioSource.h"
#include "kiln/core/Log.h"
#include "kiln/core/Random.h"
#include "kiln/core/RunStatus.h"
#include "kiln/input/InputScriptPlayer.h"
#include "kiln/input/InputScriptRecorder.h"
#include "kiln/render/RenderPipeline.h"
#include "kiln/storage/SaveStore.h"

namespace meltrun {

namespace {

void Autosave() {
    if (DataContral::playerData && DataContral::gameData) DataContral::SaveData();
}

}  // namespace

int RunPlayer(const PlayerOptions& options) {
    using kiln::Log;

    // 1. Engine settings from the command line.
    if (!options.logFile.empty() && !Log::OpenFile(options.logFile)) {
        std::fprintf(stderr, "meltrun: cannot open log file %s\n", options.logFile.c_str());
        return kExitFailure;
    }
    if (options.seed) kiln::Random::Seed(*options.seed);
    if (!options.assetDir.empty()) kiln::Resources::SetAssetRoot(options.assetDir);
    if (!options.streamingAssetsDir.empty())
        DataContral::SetStreamingAssetsPath(options.streamingAssetsDir);
    kiln::SaveStore::SetPrefPathNames("Meltrun", "Meltrun");
    if (!options.saveDir.empty()) kiln::SaveStore::SetDefaultFolder(options.saveDir);
    {
        std::error_code ec;
        if (!std::filesystem::is_directory(kiln::Resources::assetRoot(), ec)) {
            Log::Error("meltrun: the assets folder ", kiln::Resources::assetRoot(),
                       " does not exist or is not a folder");
            return kExitContent;
        }
    }
    // One copy of the game per save folder: two would overwrite each other's progress.
    kiln::SaveStore& saves = kiln::SaveStore::Default();
    std::string saveError = saves.folderError();
    if (saveError.empty()) saves.LockFolder(&saveError);
    if (!saveError.empty()) {
        if (options.headless) {
            Log::Error("meltrun: progress cannot be saved: ", saveError);
            return kExitSave;
        }
        // With a window the player may still play; the game tells them nothing is saved.
        Log::Error("meltrun: ", saveError, "; playing on without saving progress");
        saves.SetReadOnly("progress is not saved: " + saveError);
        kiln::RunStatus::Report(kiln::RunFault::Save, saveError);
    }
    kiln::RegisterAudioComponents();
    // Sound before any scene exists, so sources that play on awake reach the device: the
    // device with a window, silence headless (or when no device opens).
    kiln::Audio::Init(options.headless ? kiln::AudioOutput::Null : kiln::AudioOutput::Device);
    struct CloseAudio {  // on every way out, after the world's sources are gone
        ~CloseAudio() { kiln::Audio::Shutdown(); }
    } closeAudio;

    if (options.autoplay && !options.inputScript.empty()) {
        Log::Error("meltrun: --autoplay and --input would both drive the finger; pick one");
        return kExitFailure;
    }
    if (!options.screenshotPath.empty() && options.headless) {
        Log::Error("meltrun: --screenshot needs a window; drop --headless");
        return kExitFailure;
    }

    // 2. Platform and clock: a fixed frame time steps a manual clock (headless default 1/60).
    std::string error;
    std::unique_ptr<kiln::PlatformBackend> platform = CreatePlatform(options, error);
    if (!platform) {
        Log::Error("meltrun: ", error);
        return kExitFailure;
    }
    const double frameTime =
        options.frameTime > 0 ? options.frameTime : (options.headless ? 1.0 / 60.0 : 0.0);
    std::unique_ptr<kiln::Clock> clock;
    if (frameTime > 0) {
        clock = std::make_unique<kiln::ManualClock>();
    } else {
        clock = std::make_unique<kiln::SystemClock>();
    }
    kiln::World world(std::move(clock));

    // 3. Scenes.
    RegisterPlayerScenes(world.scenes());
    const std::string start = options.scene.empty() ? StartSceneName() : options.scene;
    if (!world.scenes().Has(start)) {
        Log::Error("meltrun: no scene named \"", start, "\"");
        return kExitFailure;
    }
    Log::Info("meltrun: starting in scene ", start, options.headless ? " (headless)" : "",
              ", assets from ", kiln::Resources::assetRoot());
    world.LoadSceneNow(start);
    // The game's own script verbs ("click <Panel>/<path>") before the script is parsed.
    RegisterGameScriptVerbs();
    // A script that cannot be read stops the run: a scripted run without its input is wrong.
    if (!options.inputScript.empty() && !kiln::LoadInputScript(world, options.inputScript))
        return kExitScript;
    if (!options.recordPath.empty()) world.GetService<kiln::InputScriptRecorder>().Start();
    // The per-level log watches every run (the report's "levels"); the bot, when asked for,
    // feeds the input instead of a person or a script.
    world.GetService<LevelLog>().StopAfter(options.levels);
    if (options.autoplay) EnableAutoPlay(world);

    // 4. The loop.
    kiln::RunOptions run;
    run.maxFrames = options.frames;
    run.fixedFrameTime = frameTime;
    // --screenshot: after the chosen frame, draw it again into a PNG and stop.
    long long framesRun = 0;
    bool screenshotTaken = false;
    run.afterFrame = [&](kiln::World&) {
        ++framesRun;
        if (options.autosaveFrames > 0 && framesRun % options.autosaveFrames == 0) Autosave();
        if (options.screenshotPath.empty() || framesRun != options.screenshotFrame) return;
        screenshotTaken = kiln::Screenshot(options.screenshotPath);
        kiln::Application::Quit();
    };
    int code = kiln::Application::Run(world, *platform, run);
    Log::Info("meltrun: stopped after ", world.time().frameCount, " frames");
    if (!options.screenshotPath.empty() && !screenshotTaken) {
        if (framesRun < options.screenshotFrame)
            Log::Error("meltrun: stopped before frame ", options.screenshotFrame,
                       "; no screenshot taken");
        code = kExitFailure;
    }
    if (!options.recordPath.empty()) {
        std::string recordError;
        if (!world.GetService<kiln::InputScriptRecorder>().Save(options.recordPath, recordError)) {
            Log::Error("meltrun: ", recordError);
            code = kExitFailure;
        }
    }
    if (!options.reportPath.empty()) {
        std::ofstream report(options.reportPath, std::ios::trunc);
        report << BuildGameReport(world).dump(2) << '\n';
        if (!report) {
            Log::Error("meltrun: cannot write the report ", options.reportPath);
            code = kExitFailure;
        }
    }
    if (code == kExitOk) code = ExitCodeForRunFaults();
    return code;
}

int ExitCodeForRunFaults() {
    const std::optional<kiln::RunFaultReport> fault = kiln::RunStatus::First();
    if (!fault) return kExitOk;
    kiln::Log::Error("meltrun: the run did not do what it was asked: ", fault->what);
    switch (fault->fault) {
        case kiln::RunFault::Content:
            return kExitContent;
        case kiln::RunFault::Script:
            return kExitScript;
        case kiln::RunFault::Save:
            return kExitSave;
    }
    return kExitFailure;
}

}  // namespace meltrun
