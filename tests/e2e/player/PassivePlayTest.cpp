// L5's end trigger leaves the right edge of the lane open: a player who keeps to the right
// there misses it and loses. (That a run nobody steers ends in a win on every map is a
// content test.)
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/e2e/PlayerProcess.h"

namespace fs = std::filesystem;

namespace {

// A save that has passed `level` levels (the tutorial already seen), then `frames` frames of
// one level played with `script`; the report of the run.
nlohmann::json PlayFrom(int level, int frames, const std::string& script, const std::string& tag) {
    const std::string dir = e2e::OutputDir() + "/" + tag;
    fs::remove_all(dir);
    fs::create_directories(dir + "/save");
    std::ofstream(dir + "/save/PlayerInfo.json")
        << nlohmann::json({{"Level", level}, {"ShowNewPlayerTutorial", false}}).dump();
    std::ofstream(dir + "/input.txt") << script;
    e2e::RunResult run = e2e::RunPlayer(
        {"--headless", "--frames", std::to_string(frames), "--dt", "0.0166666667", "--seed", "2",
         "--screen", "1080x1920", "--assets", MELTRUN_ASSET_DIR, "--save-dir", dir + "/save",
         "--input", dir + "/input.txt", "--report", dir + "/report.json"},
        dir + "/run.log");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(dir + "/report.json");
    return nlohmann::json::parse(in, nullptr, false);
}

// The first level's entry in a report.
nlohmann::json FirstLevel(const nlohmann::json& report) {
    if (!report.is_object() || report["levels"].empty()) return nullptr;
    return report["levels"][0];
}

}  // namespace

TEST(PassivePlay, KeepingRightOnL5MissesTheEndTriggerAndLoses) {
    // Unsteered through the track (a runner that keeps right meets the rebound doors again
    // and again), then, from the cut block on, dragged to the right edge every 100 frames.
    std::string script = "90 click MainPanel/Buttom/Start\n";
    for (int frame = 2600; frame < 3600; frame += 100)
        script += std::to_string(frame) + " down 100 900\n" + std::to_string(frame + 1) +
                  " move 1000 900\n" + std::to_string(frame + 90) + " up\n";
    const nlohmann::json e = FirstLevel(PlayFrom(4, 3700, script, "L5right"));
    ASSERT_TRUE(e.is_object());
    EXPECT_EQ(e["map"], "L5");
    EXPECT_EQ(e["result"], "fail");
}
