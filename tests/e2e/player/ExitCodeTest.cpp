// A run that could not do what it was asked says why and exits with the documented code.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "kiln/storage/SaveStore.h"
#include "tests/e2e/PlayerProcess.h"

namespace fs = std::filesystem;
using e2e::OutputDir;
using e2e::RunPlayer;
using e2e::RunResult;

namespace {

// Common arguments first, the case's own after them. Cases that pass --assets or --save-dir a
// second time count on the later value winning, so keep this order.
std::vector<std::string> Headless(const std::string& dir, std::vector<std::string> more) {
    std::vector<std::string> args = {
        "--headless", "--frames", "60", "--save-dir", dir + "/save", "--assets", MELTRUN_ASSET_DIR};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

}  // namespace

TEST(ExitCodes, EachFailureExitsWithItsCodeAndSaysWhy) {
    const std::string dir = OutputDir();
    // Clearing the folder has to come first: mkfifo fails when the path already exists.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string fifo = dir + "/script.fifo";
    // Nothing ever writes to this pipe, so a player that opened it for reading in the ordinary way
    // would wait forever.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string clickNothing = dir + "/click.txt";
    std::ofstream(clickNothing) << "5 click MainPanel/Buttom/Start\n";  // the panel is not open yet
    const std::string emptyStreaming = dir + "/no-tables";
    // An empty folder: the normal assets are still found and only the tables are missing.
    fs::create_directories(emptyStreaming);
    std::ofstream(dir + "/save-file") << "a file where the save folder should be";

    // A row holds a label for failure messages, the arguments, the expected exit code and a piece
    // of the output that must appear. In the rows below, 3 goes with content that cannot be
    // loaded, 4 with a script that cannot be used or carried out, and 5 with a save folder that
    // cannot be used.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int code;
        const char* said;
    };
    const std::vector<Case> cases = {
        {"a plain run", Headless(dir, {}), 0, "stopped after 60 frames"},
        {"no assets folder", Headless(dir, {"--assets", dir + "/nowhere"}), 3, "nowhere"},
        {"no configuration tables", Headless(dir, {"--streaming-assets", emptyStreaming}), 3,
         "GameConfigurations.bin: cannot open"},
        {"a click on nothing", Headless(dir, {"--input", clickNothing}), 4,
         "click MainPanel/Buttom/Start: no open panel MainPanel"},
        {"a folder as the script", Headless(dir, {"--input", dir}), 4, "is a folder"},
        {"a pipe as the script", Headless(dir, {"--input", fifo}), 4, "pipe"},
        {"an endless script", Headless(dir, {"--input", "/dev/zero"}), 4, "not a regular file"},
        {"a file as the save folder", Headless(dir, {"--save-dir", dir + "/save-file"}), 5,
         "progress cannot be saved"},
    };
    for (const Case& c : cases) {
        RunResult r = RunPlayer(c.args);
        // Expectations rather than assertions, so one failing row does not hide the rows after it.
        EXPECT_EQ(r.exitCode, c.code) << c.what << "\n" << r.output;
        EXPECT_NE(r.output.find(c.said), std::string::npos) << c.what << "\n" << r.output;
    }
}

TEST(ExitCodes, ASecondCopyOnTheSameSaveFolderIsTurnedAway) {
    const std::string dir = OutputDir();
    fs::remove_all(dir);
    // The lock is taken in the test's own process and the store stays in scope until the end, so
    // the folder is held for the whole run of the player.
    kiln::SaveStore running(dir + "/save");  // stands in for the first copy of the game
    ASSERT_TRUE(running.LockFolder());
    RunResult second = RunPlayer(Headless(dir, {}));
    EXPECT_EQ(second.exitCode, 5) << second.output;
    EXPECT_NE(second.output.find("another copy of the game is using the save folder"),
              std::string::npos)
        << second.output;
    // The folder was removed at the start, so a record found here could only come from the second
    // copy.
    EXPECT_FALSE(running.Has("PlayerInfo")) << "the second copy wrote nothing";
}
