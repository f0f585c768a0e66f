// The free mode end to end: Home from the level's main panel enters the first area, a
// scripted drag sweeps a house's yard and collects people, Back returns to the runner
// level, and the saved record shows what was collected.
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/e2e/PlayerProcess.h"

namespace fs = std::filesystem;

namespace {

// Home once the level's panel is up; the drag waits for the loading screen of the area to
// go, heads for the yard of the house on the left and sweeps it in three lanes.
const char* kScript = R"(# free mode
90 click MainPanel/Buttom/Home
220 down 270 300
230 move 194 365
278 move 170 300
298 move 270 400
313 move 370 300
353 move 270 200
383 move 170 300
423 up
440 click FreePanel/Root/Back
)";

// From a save one short of the first area's target: collect, walk into the NEXT AREA sign
// and press its GO button on the world-space panel.
const char* kSignScript = R"(# the way on
90 click MainPanel/Buttom/Home
220 down 270 300
230 move 194 365
278 move 170 300
298 move 270 400
313 move 370 300
353 move 270 200
383 move 170 300
423 up
440 down 270 300
450 move 320 390
530 up
600 down 350 515
602 up
)";

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

}  // namespace

TEST(FreeMode, HomeCollectsPeopleAndBackReturnsToTheRunnerWithTheCountSaved) {
    const std::string dir = e2e::OutputDir();
    const std::string save = dir + "/save";
    fs::remove_all(save);
    fs::create_directories(dir);
    const std::string script = dir + "/input.txt";
    std::ofstream(script) << kScript;
    const std::string reportFile = dir + "/report.json";
    fs::remove(reportFile);

    const e2e::RunResult run =
        e2e::RunPlayer({"--headless", "--frames", "560", "--dt", "0.0166666667", "--seed", "3",
                        "--save-dir", save, "--assets", MELTRUN_ASSET_DIR, "--screen", "540x960",
                        "--input", script, "--report", reportFile},
                       dir + "/run.log");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    e2e::ExpectInOrder(
        run.log, {"Scene loaded: S1", "click MainPanel/Buttom/Home", "Scene loaded: Play1",
                  "click FreePanel/Root/Back", "Scene loaded: LoadScene", "Scene loaded: S1"});
    EXPECT_EQ(run.log.find("[error]"), std::string::npos) << run.log;

    std::ifstream reportIn(reportFile);
    const nlohmann::json report = nlohmann::json::parse(reportIn, nullptr, false);
    ASSERT_TRUE(report.is_object()) << run.output;
    EXPECT_EQ(report["scene"], "S1");
    EXPECT_EQ(report["panels"], nlohmann::json::array({"MainPanel"})) << "the free panel is gone";

    std::ifstream savedIn(save + "/PlayerInfo.json");
    const nlohmann::json saved = nlohmann::json::parse(savedIn, nullptr, false);
    ASSERT_TRUE(saved.is_object());
    const nlohmann::json& free = saved["WorldInfos"][0]["FreeInfo"];
    EXPECT_EQ(free["Index"], 0) << "the first area is the current one";
    const int eaten = free["EatAICount"].get<int>();
    EXPECT_GE(eaten, 1);
    EXPECT_EQ(free["AIDataList"].size(), static_cast<size_t>(eaten));
    // The people of house 1 are Lv 1, and that house had one fewer out for each taken
    // (less any it sent out again since).
    for (const auto& lv : free["AIDataList"])
        EXPECT_EQ(lv, 1);
    EXPECT_LT(free["AIMapInfos"][0]["HouseAINum"].get<int>() +
                  free["AIMapInfos"][0]["GroupAINum"].get<int>(),
              10);
}

TEST(FreeMode, OnceTheTargetIsMetTheSignLeadsToTheNextArea) {
    const std::string dir = e2e::OutputDir();
    const std::string save = dir + "/save";
    fs::remove_all(save);
    fs::create_directories(dir);
    // A first visit makes the save; then it is set one short of the target of 10.
    const std::string first = dir + "/first.txt";
    std::ofstream(first) << "90 click MainPanel/Buttom/Home\n";
    ASSERT_EQ(e2e::RunPlayer({"--headless", "--frames", "200", "--dt", "0.0166666667", "--seed",
                              "3", "--save-dir", save, "--assets", MELTRUN_ASSET_DIR, "--screen",
                              "540x960", "--input", first})
                  .exitCode,
              0);
    nlohmann::json player = ReadJson(save + "/PlayerInfo.json");
    ASSERT_TRUE(player.is_object());
    player["WorldInfos"][0]["FreeInfo"]["EatAICount"] = 9;
    std::ofstream(save + "/PlayerInfo.json") << player.dump();

    const std::string script = dir + "/input.txt";
    std::ofstream(script) << kSignScript;
    const std::string reportFile = dir + "/report.json";
    const e2e::RunResult run =
        e2e::RunPlayer({"--headless", "--frames", "700", "--dt", "0.0166666667", "--seed", "3",
                        "--save-dir", save, "--assets", MELTRUN_ASSET_DIR, "--screen", "540x960",
                        "--input", script, "--report", reportFile},
                       dir + "/run.log");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    e2e::ExpectInOrder(run.log, {"Scene loaded: Play1", "area 1 done", "Scene loaded: Play2"});
    EXPECT_EQ(ReadJson(reportFile)["scene"], "Play2");
    EXPECT_EQ(ReadJson(save + "/PlayerInfo.json")["WorldInfos"][0]["FreeInfo"]["Index"], 1);
}
