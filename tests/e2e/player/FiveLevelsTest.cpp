// From a fresh save the bot plays the five levels in a row, as a player would: it wins
// each, its money grows, it buys upgrades on the way, and the sixth level brings map L1
// back.
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/e2e/PlayerProcess.h"

namespace fs = std::filesystem;

TEST(FiveLevels, TheBotWinsL1ToL5InARowFromAFreshSave) {
    const std::string dir = e2e::OutputDir();
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string report = dir + "/report.json";
    // --frames only guards against a run that never ends: --levels stops it.
    e2e::RunResult run =
        e2e::RunPlayer({"--headless", "--autoplay", "--levels", "5", "--frames", "40000", "--dt",
                        "0.0166666667", "--seed", "5", "--screen", "1080x1920", "--assets",
                        MELTRUN_ASSET_DIR, "--save-dir", dir + "/save", "--report", report},
                       dir + "/run.log");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(report);
    const nlohmann::json r = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(r.is_object()) << run.output;
    EXPECT_LT(r["frame"].get<long long>(), 40000) << "the run was stopped by --levels";

    const nlohmann::json& levels = r["levels"];
    ASSERT_EQ(levels.size(), 6u) << levels.dump(1);
    int upgrades = 0;
    for (int i = 0; i < 5; ++i) {
        const nlohmann::json& e = levels[i];
        SCOPED_TRACE(e.dump());
        EXPECT_EQ(e["map"], "L" + std::to_string(i + 1));
        EXPECT_EQ(e["level"], i);
        EXPECT_EQ(e["result"], "win");
        EXPECT_GT(e["moneyEarned"].get<float>(), 0.0f);
        EXPECT_GT(e["cubesBroken"].get<int>(), 0) << "the bot cuts the block";
        upgrades += e["upgrades"].get<int>();
    }
    EXPECT_GE(upgrades, 2) << "upgrades bought on the way";
    EXPECT_GT(
        r["money"].get<float>() +
            [&] {
                float spent = 0;
                for (const auto& e : levels)
                    spent += e["moneySpent"].get<float>();
                return spent;
            }(),
        100.0f)
        << "money rises over the starting 100";

    // The sixth level: the counter at 5 and map L1 built again.
    EXPECT_EQ(r["Level"], 5);
    EXPECT_EQ(levels[5]["map"], "L1");
    EXPECT_EQ(levels[5]["level"], 5);
    EXPECT_EQ(r["map"], "Map/L1");
    EXPECT_EQ(r["scene"], "S1");
}
