// Runs the built player headless and checks its exit code and log.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/PlayerProcess.h"

namespace fs = std::filesystem;
using e2e::ExpectInOrder;
using e2e::OutputDir;
using e2e::ReadText;
using e2e::RunPlayer;
using e2e::RunResult;

namespace {

// Keep the asset folder as the last argument: the broken-prefab test swaps it through args.back(),
// and the input-script test appends its own flags after it. At 0.02 s a frame, the default 150
// frames make 3 seconds of game time.
std::vector<std::string> HeadlessDemo(const std::string& saveDir, int frames = 150) {
    return {"--headless", "--scene",  "Demo",           "--frames", std::to_string(frames),
            "--dt",       "0.02",     "--seed",         "7",        "--save-dir",
            saveDir,      "--assets", MELTRUN_ASSET_DIR};
}

}  // namespace

TEST(HeadlessPlayer, RunsTheDemoThroughBothScenesAndResumesTheSave) {
    const std::string save = OutputDir() + "/save";
    // A save left by an earlier run would raise the run number, and the log would no longer say
    // "run number 1".
    fs::remove_all(save);
    const std::string log = OutputDir() + "/run1.log";
    RunResult first = RunPlayer(HeadlessDemo(save), log);
    EXPECT_EQ(first.exitCode, 0) << first.output;
    ExpectInOrder(first.log, {
                                 "[info] Scene loaded: Demo\n",
                                 "Demo: carrier awake in scene Demo, run number 1",
                                 "Demo: routine tick 1 of 3",
                                 "Demo: routine tick 3 of 3",
                                 "Demo: Bobber finished bobbing at y=0",
                                 "Demo: loading scene Demo2",
                                 "[info] Scene loaded: Demo2",
                                 "Demo: greeter found the carrier \"Carrier\"",
                                 "Demo: pool reused the spark",
                                 "Demo: carrier carried into scene Demo2 (run 1)",
                                 "meltrun: stopped after 150 frames",
                             });
    EXPECT_EQ(first.log.find("[error]"), std::string::npos) << first.log;
    EXPECT_EQ(first.log.find("[warning]"), std::string::npos) << first.log;

    // The save folder is kept this time, so the second process picks up the number the first one
    // stored. Five frames are enough because the number is logged when the carrier wakes in the
    // first scene.
    RunResult second = RunPlayer(HeadlessDemo(save, 5), OutputDir() + "/run2.log");
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.log.find("run number 2"), std::string::npos) << second.log;
}

TEST(HeadlessPlayer, BadCommandLinesPrintUsageAndExitWithTwo) {
    // Each inner list is one whole command line. The last two --dt values are well-formed numbers,
    // so only a range check can turn them down: 1e-300 is positive as a double but far below the
    // smallest float, and 5 is a five-second frame.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},        {"--frames"},        {"--frames", "ten"}, {"--frames", "-3"},
        {"--dt", "0"},      {"--dt", "nan"},     {"--seed", "-1"},    {"--headless=yes"},
        {"--save-dir", ""}, {"stray-argument"},  {"--dt", "1e-300"},  {"--dt", "5"},
        {"--levels", "0"},  {"--levels", "two"}, {"--autoplay=1"},
    };
    for (const auto& args : cases) {
        RunResult r = RunPlayer(args);
        std::string shown;
        // The joined arguments tell which case failed, since the assertions sit in one loop.
        for (const auto& a : args)
            shown += a + " ";
        EXPECT_EQ(r.exitCode, 2) << shown;
        EXPECT_NE(r.output.find("usage:"), std::string::npos) << shown << "\n" << r.output;
    }
    // Asking for help also prints the options, but it counts as success: 0 here against 2 above.
    RunResult help = RunPlayer({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--headless"), std::string::npos);
    EXPECT_NE(help.output.find("exit codes:"), std::string::npos);
    EXPECT_NE(help.output.find("progress could not be saved"), std::string::npos);
}

// ctest runs the player with SDL_VIDEODRIVER=dummy: there is nowhere to open a window.
TEST(HeadlessPlayer, WithoutADisplaySaysSoAndFails) {
    // Without --headless the player has to open a window, which the dummy driver cannot give it.
    RunResult r = RunPlayer({"--frames", "1", "--save-dir", OutputDir() + "/save"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
}

TEST(HeadlessPlayer, ABrokenPrefabIsReportedWithoutACrash) {
    std::vector<std::string> args = HeadlessDemo(OutputDir() + "/save", 10);
    // Replaces MELTRUN_ASSET_DIR, the last element HeadlessDemo puts in the list.
    args.back() = std::string(TEST_DATA_DIR) + "/e2e/BrokenAssets";
    RunResult r = RunPlayer(args, OutputDir() + "/run.log");
    EXPECT_EQ(r.exitCode, 3) << "the run goes on, and then says the content was broken\n"
                             << r.output;
    // The misspelt field name is part of the expected text and has to match the fixture letter for
    // letter. The message leads from the file to the object's path, the component and the field.
    EXPECT_NE(r.log.find("DemoScene.json: object \"DemoRoot/Bobber\": component DemoBobber: "
                         "unknown field \"heigth\""),
              std::string::npos)
        << r.log;
    EXPECT_NE(r.log.find("no resource \"Demo/Carrier.json\""), std::string::npos) << r.log;
    // Together with exit code 3 this shows that the run completed its 10 frames despite the broken
    // content.
    EXPECT_NE(r.log.find("stopped after 10 frames"), std::string::npos);
}

TEST(HeadlessPlayer, PlaysAnInputScriptAndRefusesABrokenOne) {
    const std::string dir = OutputDir();
    fs::create_directories(dir);
    const std::string good = dir + "/good.txt";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the player starts. The comment line is not an event, so the log counts 3, and
    // the last of them, at frame 8, falls inside the 10-frame run.
    std::ofstream(good) << "# tap, then escape\n3 down 270 480\n5 up\n8 key escape\n";
    std::vector<std::string> args = HeadlessDemo(dir + "/save", 10);
    const std::string recorded = dir + "/recorded.txt";
    // The order matters below: --record and its path come last so that they can be cut off
    // together, leaving the script's path at the end.
    args.insert(args.end(), {"--input", good, "--record", recorded});
    RunResult r = RunPlayer(args, dir + "/good.log");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    ExpectInOrder(r.log, {"input script: playing " + good + " (3 events)",
                          "input script: " + good + " played to the end at frame 8",
                          "stopped after 10 frames"});
    // The leading newline in the first expected text means that this event starts a line of its
    // own and is not the first line of the recording.
    ExpectInOrder(ReadText(recorded), {"\n3 down 270 480\n", "5 up\n", "8 key escape\n"});
    args.resize(args.size() - 2);  // no recording from here on

    const std::string bad = dir + "/bad.txt";
    std::ofstream(bad) << "3 down 270 480\n4 down 1 1\n";
    args.back() = bad;
    RunResult b = RunPlayer(args, dir + "/bad.log");
    // Code 4 keeps a refused script apart from a bad command line (2) and broken content (3).
    EXPECT_EQ(b.exitCode, 4) << b.output;
    EXPECT_NE(b.log.find(bad + ":2: 'down' while the finger is already down"), std::string::npos)
        << b.log;
}
