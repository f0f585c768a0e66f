// The money loop end to end, from a fresh save: a run is won, the finish panel sells an
// upgrade, the win panel's payout flies into the counter, the next level starts, and the
// report shows the upgraded item in the runner's flames.
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/e2e/PlayerProcess.h"

namespace fs = std::filesystem;

namespace {

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

}  // namespace

TEST(MoneyLoop, WinBuyCollectAndPlayTheNextLevelUpgraded) {
    const std::string dir = e2e::OutputDir();
    fs::create_directories(dir);
    const std::string save = dir + "/save";
    fs::remove_all(save);
    const std::string script = dir + "/input.txt";
    // The first map, run unsteered, ends in its safe (won) before frame 2200, with the money of
    // the cut block; its finish panel sells Length for it.
    std::ofstream(script) << R"(90 click MainPanel/Buttom/Start
2250 click FinishPanel/Root/Length
2280 click FinishPanel/Root/Get
2350 click WinPanel/Root/Get
)";
    const auto play = [&](int frames, const std::string& tag) {
        fs::remove_all(save);
        return e2e::RunPlayer(
            {"--headless", "--frames", std::to_string(frames), "--dt", "0.0166666667", "--seed",
             "5", "--save-dir", save, "--assets", MELTRUN_ASSET_DIR, "--screen", "1080x1920",
             "--input", script, "--report", dir + "/" + tag + ".report.json"},
            dir + "/" + tag + ".log");
    };

    // The same run, stopped on the finish panel before anything is bought.
    ASSERT_EQ(play(2240, "finish").exitCode, 0);
    const nlohmann::json atFinish = ReadJson(dir + "/finish.report.json");
    ASSERT_TRUE(atFinish.is_object());
    ASSERT_EQ(atFinish["panels"], nlohmann::json::array({"MainPanel", "FinishPanel"}));
    const nlohmann::json& card = atFinish["panelState"]["FinishPanel"]["cards"]["Length"];
    EXPECT_EQ(card["LV"], 0);
    EXPECT_TRUE(card["buyable"].get<bool>()) << "the run earned enough for it";
    const float earned = atFinish["money"].get<float>();
    const float price = card["Consume"].get<float>();

    // Stopped again with the needle swinging: the report tells what Get would pay now.
    ASSERT_EQ(play(2340, "win").exitCode, 0);
    const nlohmann::json atWin = ReadJson(dir + "/win.report.json");
    ASSERT_TRUE(atWin.is_object());
    EXPECT_EQ(atWin["panels"], nlohmann::json::array({"MainPanel", "WinPanel"}));
    const nlohmann::json& needle = atWin["panelState"]["WinPanel"];
    const float multiplier = needle["multiplier"].get<float>();
    EXPECT_TRUE(multiplier == 3 || multiplier == 2.5f || multiplier == 1.5f) << multiplier;
    EXPECT_FLOAT_EQ(needle["MultipleMoney"].get<float>(), 25 * multiplier);
    EXPECT_FALSE(needle["IsFinish"].get<bool>());
    EXPECT_EQ(atWin["items"]["Length"]["LV"], 1) << "bought on the finish panel";

    const std::string report = dir + "/next.report.json";
    const e2e::RunResult run = play(2600, "next");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    e2e::ExpectInOrder(
        run.log, {"KilnText:SendEvent:1LevelStart", "KilnText:SendEvent:1LevelEnd-Win",
                  "KilnText:SendEvent:level:1", "Scene loaded: LoadScene", "Scene loaded: S1"});
    EXPECT_EQ(run.log.find("[error]"), std::string::npos) << run.log;

    const nlohmann::json r = ReadJson(report);
    ASSERT_TRUE(r.is_object()) << run.output;
    EXPECT_EQ(r["Level"], 1);
    EXPECT_EQ(r["map"], "Map/L2");
    // The next level's main panel (the first-start tutorial may show over it, pointing at
    // the Home button, once the first level is passed).
    ASSERT_FALSE(r["panels"].empty());
    EXPECT_EQ(r["panels"][0], "MainPanel");
    const nlohmann::json& length = r["items"]["Length"];
    EXPECT_EQ(length["LV"], 1) << "bought on the finish panel";
    EXPECT_EQ(r["items"]["Power"]["LV"], 0);
    EXPECT_FLOAT_EQ(r["runner"]["flameReach"].get<float>(), length["Value"].get<float>() * 0.01f)
        << "the runner of the next level reaches as far as the upgrade says";
    EXPECT_FLOAT_EQ(r["runner"]["z"].get<float>(), 0) << "at the start of the next map";

    // What the run earned, less the Length level, plus 25 times the needle's pick.
    const float reward = r["money"].get<float>() - (earned - price);
    EXPECT_TRUE(reward == 75 || reward == 62.5f || reward == 37.5f) << reward;
    const nlohmann::json saved = ReadJson(save + "/PlayerInfo.json");
    EXPECT_EQ(saved["Level"], 1);
    EXPECT_EQ(saved["WorldInfos"][0]["Length"]["Lv"], 1);
    EXPECT_FLOAT_EQ(saved["WorldInfos"][0]["Money"].get<float>(), r["money"].get<float>());
}
