// A whole run to its result, from a fresh save and with nobody steering: on the first map
// the runner melts iron cubes, cuts through the block and walks into the closing safe past
// the end trigger (the finish panel); on a map whose end trigger lies off its path, the same
// safe ends the run as a loss (the fail panel).
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/e2e/PlayerProcess.h"

namespace fs = std::filesystem;

namespace {

// Start once the loading screen has gone, then hands off.
const char* kScript = "90 click MainPanel/Buttom/Start\n";

struct PlayedRun {
    e2e::RunResult result;
    nlohmann::json report;
};

PlayedRun PlayUnsteered(const std::string& assets, int frames) {
    const std::string dir = e2e::OutputDir();
    fs::create_directories(dir);
    const std::string save = dir + "/save", script = dir + "/input.txt",
                      report = dir + "/report.json";
    fs::remove_all(save);
    fs::remove(report);
    std::ofstream(script) << kScript;
    PlayedRun run;
    run.result =
        e2e::RunPlayer({"--headless", "--frames", std::to_string(frames), "--dt", "0.0166666667",
                        "--seed", "5", "--save-dir", save, "--assets", assets, "--screen",
                        "1080x1920", "--input", script, "--report", report},
                       dir + "/run.log");
    std::ifstream in(report);
    if (in) run.report = nlohmann::json::parse(in, nullptr, false);
    return run;
}

// The game's assets with the maps replaced by the fixture's: links to every other folder.
std::string AssetsWithMaps(const std::string& maps) {
    const fs::path dir = fs::path(e2e::OutputDir()) / "assets";
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const fs::directory_entry& e : fs::directory_iterator(MELTRUN_ASSET_DIR))
        if (e.path().filename() != "Map")
            fs::create_directory_symlink(e.path(), dir / e.path().filename());
    fs::create_directory_symlink(maps, dir / "Map");
    return dir.string();
}

}  // namespace

TEST(TrackEnd, AnUnsteeredRunOnTheFirstMapCutsTheBlockAndReachesTheFinishPanel) {
    const PlayedRun run = PlayUnsteered(MELTRUN_ASSET_DIR, 3000);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
    ASSERT_TRUE(run.report.is_object()) << run.result.output;
    EXPECT_EQ(run.report["panels"], nlohmann::json::array({"MainPanel", "FinishPanel"}));
    EXPECT_TRUE(run.report["runner"]["IsWin"].get<bool>()) << "the end trigger was passed";

    const nlohmann::json& block = run.report["cutBlock"];
    ASSERT_TRUE(block.is_object());
    EXPECT_GT(block["rank"].get<int>(), 0) << "molten metal reached the block";
    const int cut = block["cubes"].get<int>() - block["cubesLeft"].get<int>();
    EXPECT_GT(cut, 20) << "the tool cut its way through";
    // A new player's cubes pay 1 each; the pickups along the way add the rest.
    EXPECT_GE(run.report["money"].get<float>(), static_cast<float>(cut));
    EXPECT_EQ(run.result.log.find("[error]"), std::string::npos) << run.result.log;
}

TEST(TrackEnd, ARunThatMissesTheEndTriggerEndsAtTheSafeInTheFailPanel) {
    const std::string assets = AssetsWithMaps(std::string(TEST_DATA_DIR) + "/e2e/MissedEnd/Map");
    const PlayedRun run = PlayUnsteered(assets, 600);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
    ASSERT_TRUE(run.report.is_object()) << run.result.output;
    EXPECT_EQ(run.report["panels"], nlohmann::json::array({"MainPanel", "FailPanel"}));
    EXPECT_FALSE(run.report["runner"]["IsWin"].get<bool>());
    EXPECT_LT(run.report["runner"]["z"].get<float>(), 12) << "stopped at the safe";
}
