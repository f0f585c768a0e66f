// The bot plays through the normal input path: what it did can be recorded and replayed,
// and the replay ends in the same state.
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/e2e/PlayerProcess.h"

namespace fs = std::filesystem;

namespace {

// Parsing with exceptions off gives a discarded value for a missing or malformed file, which the
// is_object check then catches.
nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

// A headless run from a fresh save folder; `extra` says who plays.
e2e::RunResult Play(const std::string& tag, std::vector<std::string> extra) {
    const std::string dir = e2e::OutputDir();
    // The output folder survives between test runs, so progress saved by an earlier run would
    // otherwise change where this one starts.
    fs::remove_all(dir + "/" + tag + ".save");
    // The time step, seed and screen size are the same for each run, so the source of input is
    // what differs. The tag keeps each run's save, report and log apart.
    std::vector<std::string> args = {"--headless",
                                     "--dt",
                                     "0.0166666667",
                                     "--seed",
                                     "11",
                                     "--screen",
                                     "1080x1920",
                                     "--assets",
                                     MELTRUN_ASSET_DIR,
                                     "--save-dir",
                                     dir + "/" + tag + ".save",
                                     "--report",
                                     dir + "/" + tag + ".report.json"};
    args.insert(args.end(), extra.begin(), extra.end());
    return e2e::RunPlayer(args, dir + "/" + tag + ".log");
}

}  // namespace

// The bot run writes its input to a file and the replay reads it back under the same level and
// frame limits. The replay has its own save folder, so it does not start from the bot's progress.
TEST(AutoPlay, ARecordedBotRunReplaysToTheSameReport) {
    const std::string dir = e2e::OutputDir();
    fs::create_directories(dir);
    const std::string recording = dir + "/bot.input.txt";
    e2e::RunResult bot =
        Play("bot", {"--autoplay", "--levels", "1", "--frames", "4000", "--record", recording});
    ASSERT_EQ(bot.exitCode, 0) << bot.output;
    const std::string script = e2e::ReadText(recording);
    // Without a press and a move in the recording, two idle runs could match and prove nothing.
    EXPECT_NE(script.find(" down "), std::string::npos) << "the bot pressed nothing:\n" << script;
    EXPECT_NE(script.find(" move "), std::string::npos) << "the bot never steered:\n" << script;

    e2e::RunResult replay =
        Play("replay", {"--input", recording, "--levels", "1", "--frames", "4000"});
    ASSERT_EQ(replay.exitCode, 0) << replay.output;
    const nlohmann::json a = ReadJson(dir + "/bot.report.json");
    const nlohmann::json b = ReadJson(dir + "/replay.report.json");
    ASSERT_TRUE(a.is_object()) << bot.output;
    EXPECT_EQ(a, b) << "bot:\n" << a.dump(1) << "\nreplay:\n" << b.dump(1);
    // Two equal reports that both lack the runner would pass the comparison, so its presence is
    // checked separately.
    EXPECT_TRUE(a["runner"].is_object());
}

TEST(AutoPlay, TheBotAndAScriptCannotShareTheFinger) {
    const std::string dir = e2e::OutputDir();
    fs::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the script is fully written
    // before the player starts.
    std::ofstream(dir + "/input.txt") << "10 down 1 1\n";
    // Five frames keep the run short even if the player accepts both options.
    e2e::RunResult r = Play("both", {"--autoplay", "--input", dir + "/input.txt", "--frames", "5"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("--autoplay and --input"), std::string::npos) << r.output;
}
