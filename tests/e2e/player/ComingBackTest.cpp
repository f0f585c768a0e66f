// Coming back to the game: the offline offer at start-up from a planted save, focus from
// input scripts, the sound switch kept across launches and the first-start tutorial.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/e2e/PlayerProcess.h"

namespace fs = std::filesystem;

namespace {

// One launch and what it left behind. The report stays a null value when the player wrote no
// report file, and becomes a discarded value when the text does not parse.
struct PlayerRun {
    e2e::RunResult result;
    nlohmann::json report;
};

// Runs the player once on the given save folder and waits for its result. The tag names the log,
// the report and the script file, so launches within one test need different tags, while sharing
// the save folder is what carries progress from one launch to the next.
PlayerRun Play(const std::string& save, const std::string& tag, int frames,
               const std::string& script = "") {
    const std::string dir = e2e::OutputDir();
    fs::create_directories(dir);
    const std::string report = dir + "/" + tag + ".report.json";
    // A report left by an earlier run would otherwise be read as this run's when the player stops
    // before writing one.
    fs::remove(report);
    std::vector<std::string> args = {"--headless",      "--frames", std::to_string(frames),
                                     "--save-dir",      save,       "--assets",
                                     MELTRUN_ASSET_DIR, "--screen", "1080x1920",
                                     "--report",        report};
    if (!script.empty()) {
        const std::string path = dir + "/" + tag + ".input.txt";
        // The unnamed stream is destroyed at the end of this statement, so the script is flushed
        // and closed before the player opens it.
        std::ofstream(path) << script;
        args.push_back("--input");
        args.push_back(path);
    }
    PlayerRun run;
    run.result = e2e::RunPlayer(args, dir + "/" + tag + ".log");
    std::ifstream in(report);
    // The last argument turns exceptions off: broken text gives a discarded value and the test
    // fails on its own checks.
    if (in) run.report = nlohmann::json::parse(in, nullptr, false);
    return run;
}

// Wall-clock time, since the mark is compared in another process; a steady clock has no epoch to
// share.
int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Sets a field of the player record in the save folder.
void Plant(const std::string& save, const std::string& field, const nlohmann::json& value) {
    const std::string path = save + "/PlayerInfo.json";
    nlohmann::json player;
    {
        // The inner block closes the reading stream before the same path is opened for writing,
        // which empties the file.
        std::ifstream in(path);
        player = nlohmann::json::parse(in, nullptr, false);
    }
    // A missing or broken record stops here and is not overwritten. The assertion leaves only this
    // helper, which is why it must return void; the calling test goes on, marked as failed.
    ASSERT_TRUE(player.is_object()) << path;
    player[field] = value;
    std::ofstream(path) << player.dump();
}

bool HasPanel(const nlohmann::json& report, const std::string& panel) {
    // Also false for a null or discarded report, so a run without one gives no exception here.
    if (!report.contains("panels")) return false;
    for (const auto& p : report["panels"])
        if (p == panel) return true;
    return false;
}

}  // namespace

TEST(ComingBack, ASixMinuteOldMarkOpensTheOfflinePanelAtStartUp) {
    const std::string save = e2e::OutputDir() + "/save";
    fs::remove_all(save);
    PlayerRun first = Play(save, "fresh", 120);
    ASSERT_EQ(first.result.exitCode, 0) << first.result.output;
    EXPECT_FALSE(HasPanel(first.report, "OfflinePanel")) << "a new player is offered nothing";

    struct Case {
        const char* tag;
        int64_t offsetMinutes;  // of the mark from now
        bool offered;
    };
    // Both cases use the save of the first run; the mark is planted anew before each launch,
    // replacing whatever the launch before it stored.
    for (const Case c : {Case{"six-minutes-away", -6, true}, Case{"clock-set-back", 60, false}}) {
        SCOPED_TRACE(c.tag);
        // Minutes to milliseconds: -6 gives a mark 360000 ms in the past, 60 gives one 3600000 ms
        // in the future, so the time away comes out negative and nothing may be offered.
        Plant(save, "OfflineTime", NowMs() + c.offsetMinutes * 60000);
        PlayerRun back = Play(save, c.tag, 150);
        ASSERT_EQ(back.result.exitCode, 0) << back.result.output;
        EXPECT_EQ(HasPanel(back.report, "OfflinePanel"), c.offered) << back.report.dump(2);
        EXPECT_TRUE(HasPanel(back.report, "MainPanel"));
    }
}

TEST(ComingBack, FocusFromTheScriptChecksTheTimeAwayAgain) {
    const std::string save = e2e::OutputDir() + "/save";
    fs::remove_all(save);
    // Ten frames pass between losing and regaining focus, far too short for an offer.
    PlayerRun run = Play(save, "focus", 120, "60 focus lost\n70 focus gained\n");
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
    e2e::ExpectInOrder(run.result.log,
                       {"input script: focus lost", "input script: focus gained", "OfflineTime:"});
    EXPECT_FALSE(HasPanel(run.report, "OfflinePanel")) << "the game ran: no time away";

    PlayerRun bad = Play(save, "bad-focus", 10, "5 focus away\n");
    EXPECT_NE(bad.result.exitCode, 0);
    EXPECT_NE(bad.result.output.find("bad-focus.input.txt:1: 'focus' wants lost or gained"),
              std::string::npos)
        << bad.result.output;
}

TEST(ComingBack, MusicSwitchedOffInTheSettingsStaysOffNextLaunch) {
    const std::string save = e2e::OutputDir() + "/save";
    fs::remove_all(save);
    PlayerRun first = Play(save, "switch-off", 160,
                           "90 click MainPanel/Top/Setting\n"
                           "100 click SettingPanel/Root/MusicBtn\n"
                           "140 click SettingPanel/Root/Close\n");
    ASSERT_EQ(first.result.exitCode, 0) << first.result.output;
    e2e::ExpectInOrder(first.result.log,
                       {"click MainPanel/Top/Setting", "click SettingPanel/Root/MusicBtn",
                        "click SettingPanel/Root/Close"});
    EXPECT_EQ(first.report["panels"], nlohmann::json::array({"MainPanel"}));
    EXPECT_EQ(first.report["HasMusic"], false);
    // The vibration switch is still on, so the click changed the music switch alone.
    EXPECT_EQ(first.report["HasVibrations"], true);

    // No script this time: music can only be off because the first run saved it.
    PlayerRun next = Play(save, "next-launch", 60);
    ASSERT_EQ(next.result.exitCode, 0) << next.result.output;
    EXPECT_EQ(next.report["HasMusic"], false);
}

TEST(ComingBack, TheFirstStartTutorialPointsAtHomeOnceAfterTheFirstLevel) {
    const std::string save = e2e::OutputDir() + "/save";
    fs::remove_all(save);
    PlayerRun fresh = Play(save, "first-level", 120);
    ASSERT_EQ(fresh.result.exitCode, 0) << fresh.result.output;
    EXPECT_FALSE(HasPanel(fresh.report, "TutorialPanel")) << "not on the very first level";

    // Plants the level counter instead of playing a level through.
    Plant(save, "Level", 1);
    PlayerRun shown = Play(save, "shown", 160, "140 click MainPanel/Buttom/Home\n");
    ASSERT_EQ(shown.result.exitCode, 0) << shown.result.output;
    e2e::ExpectInOrder(shown.result.log, {"Scene loaded: S1", "tutorial: first start",
                                          "click MainPanel/Buttom/Home"});
    EXPECT_FALSE(HasPanel(shown.report, "TutorialPanel")) << "pressing Home ends it";

    // Nothing is planted before this launch, so it sees the save exactly as the run that showed
    // the tutorial left it.
    PlayerRun again = Play(save, "not-again", 120);
    ASSERT_EQ(again.result.exitCode, 0) << again.result.output;
    EXPECT_FALSE(HasPanel(again.report, "TutorialPanel"));

    Plant(save, "ShowNewPlayerTutorial", true);
    // With the flag set again and no script to press Home, the panel must still be open in the
    // report.
    PlayerRun waiting = Play(save, "waiting", 120);
    EXPECT_TRUE(HasPanel(waiting.report, "TutorialPanel")) << waiting.report.dump(2);
}
