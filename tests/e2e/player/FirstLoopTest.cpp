// The first playable loop, end to end: start-up from a fresh save, Start, a drag that
// steers, and the save that the next start resumes.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/e2e/PlayerProcess.h"

namespace fs = std::filesystem;

namespace {

// Must agree with the width passed to --screen in PlayOnce, because the expected drag is worked
// out from it.
constexpr int kScreenWidth = 1080;
// The script's last event is at frame 111, which leaves 39 frames for the target to settle and the
// runner to move.
constexpr int kFrames = 150;

// Start is pressed once the loading screen has gone; the drag comes a little later and is
// held to the end, so the target keeps the drag's offset.
const char* kScript = R"(# first loop
80 key space
90 click MainPanel/Buttom/Start
110 down 500 900
111 move 600 900
)";

struct PlayResult {
    e2e::RunResult result;
    nlohmann::json report;
};

// Plays the same script with the same seed and frame time on each call, so two runs on one save
// folder differ only in the save they start from. The tag keeps their logs and reports apart.
PlayResult PlayOnce(const std::string& save, const std::string& tag) {
    const std::string dir = e2e::OutputDir();
    fs::create_directories(dir);
    const std::string script = dir + "/input.txt";
    std::ofstream(script) << kScript;
    const std::string report = dir + "/" + tag + ".report.json";
    fs::remove(report);
    PlayResult run;
    run.result =
        e2e::RunPlayer({"--headless", "--frames", std::to_string(kFrames), "--dt", "0.0166666667",
                        "--seed", "3", "--save-dir", save, "--assets", MELTRUN_ASSET_DIR,
                        "--screen", "1080x1920", "--input", script, "--report", report},
                       dir + "/" + tag + ".log");
    std::ifstream in(report);
    if (in) run.report = nlohmann::json::parse(in, nullptr, false);
    return run;
}

// Reads a record straight from the save folder; a missing or broken file gives a discarded value,
// which the is_object check in the test catches.
nlohmann::json ReadSaved(const std::string& save, const std::string& key) {
    std::ifstream in(save + "/" + key + ".json");
    return nlohmann::json::parse(in, nullptr, false);
}

}  // namespace

TEST(FirstLoop, StartsRunsSteersAndResumesTheSave) {
    const std::string save = e2e::OutputDir() + "/save";
    fs::remove_all(save);

    PlayResult first = PlayOnce(save, "run1");
    ASSERT_EQ(first.result.exitCode, 0) << first.result.output;
    e2e::ExpectInOrder(first.result.log, {"Scene loaded: S0", "start", "Scene loaded: S1",
                                          "KilnText:SendEvent:1LevelStart"});
    ASSERT_TRUE(first.report.is_object()) << first.result.output;
    EXPECT_EQ(first.report["scene"], "S1");
    EXPECT_EQ(first.report["panels"], nlohmann::json::array({"MainPanel"}));
    const nlohmann::json& runner = first.report["runner"];
    ASSERT_TRUE(runner.is_object());
    EXPECT_TRUE(runner["autoMoveForward"].get<bool>());
    EXPECT_GT(runner["z"].get<float>(), 1.0f) << "the runner runs once Start is pressed";
    EXPECT_FLOAT_EQ(runner["speed"].get<float>(), 3.5f);

    // A 100 px drag on a 1080 px screen: 2 x 100 / 1080 of half the screen, 4 units per
    // half screen, scaled up for a camera above 6 units.
    const float h = first.report["cameraY"].get<float>();
    // The factor is 1 up to a camera height of 6, grows evenly and stops at 1.5 from height 12 on;
    // at height 9 it is 1.25.
    const float k = 1 + 0.5f * std::clamp((h - 6) / 6, 0.0f, 1.0f);
    // Without the camera factor this is 4 x 200 / 1080, about 0.741 units; at height 9 it would be
    // about 0.926. The height comes from the report, so the test does not fix the camera's
    // position.
    const float expected = 4 * (2 * 100.0f / kScreenWidth) * k;
    EXPECT_NEAR(runner["targetX"].get<float>(), expected, 1e-4f);

    nlohmann::json player = ReadSaved(save, "PlayerInfo");
    ASSERT_TRUE(player.is_object());
    // The count is kept in the save: one start now, and 2 after the second run on the same folder.
    EXPECT_EQ(player["EvtNum"]["level_start"], 1);
    const float money = first.report["money"].get<float>();
    EXPECT_FLOAT_EQ(money, 1100.0f) << "100 to start with, 1000 from the space key";

    // The save folder is not cleared here, so this run begins with the 1100 of the first and the
    // space key brings it to 2100. A lost save would show 1100 again.
    PlayResult second = PlayOnce(save, "run2");
    ASSERT_EQ(second.result.exitCode, 0) << second.result.output;
    player = ReadSaved(save, "PlayerInfo");
    EXPECT_EQ(player["EvtNum"]["level_start"], 2);
    EXPECT_FLOAT_EQ(player["WorldInfos"][0]["Money"].get<float>(), 2100.0f)
        << "the money of the first run is kept (and the key adds again)";
}

TEST(FirstLoop, BrokenConfigurationFileIsShownOnTheLoadingScreen) {
    const std::string dir = e2e::OutputDir();
    fs::create_directories(dir);
    const std::string streaming = dir + "/streaming";
    // The broken table gets a folder of its own, passed by --streaming-assets, while --assets
    // still points at the real ones; the failure can then only come from the table.
    fs::create_directories(streaming);
    std::ofstream(streaming + "/GameConfigurations.bin") << "not a protobuf message \xff\xff";
    const std::string report = dir + "/report.json";
    e2e::RunResult r =
        e2e::RunPlayer({"--headless", "--frames", "30", "--save-dir", dir + "/save", "--assets",
                        MELTRUN_ASSET_DIR, "--streaming-assets", streaming, "--report", report},
                       dir + "/run.log");
    // The run fails, yet a report is still expected: the checks below read the scene and panels
    // from it.
    EXPECT_EQ(r.exitCode, 3) << "content failed to load: " << r.output;
    EXPECT_NE(r.log.find("GameConfigurations.bin"), std::string::npos) << r.log;
    std::ifstream in(report);
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    EXPECT_EQ(j["scene"], "S0") << "start-up stops on the loading screen";
    // LoadPanel must be the only open panel, so start-up did not go on to the main panel.
    EXPECT_EQ(j["panels"], nlohmann::json::array({"LoadPanel"}));
}
