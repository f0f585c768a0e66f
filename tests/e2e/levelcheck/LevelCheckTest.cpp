// The level checker (tools/meltrun-levelcheck) as a designer runs it: one line per broken
// rule naming the file and the object, and an exit status that says whether all hold.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

// The exit code stays -1 when the checker could not be started or did not exit normally, which no
// test here expects.
struct CheckRun {
    int exitCode = -1;
    std::string output;
};

// The arguments are pasted into a shell command unquoted, so a space separates arguments and an
// empty string adds none. Standard error is merged into the output, so messages on either stream
// can be matched.
CheckRun RunChecker(const std::string& args) {
    CheckRun run;
    const std::string command = std::string(MELTRUN_LEVELCHECK_PATH) + " --assets " +
                                MELTRUN_ASSET_DIR + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n = 0;
    // Reads to the end of the output before pclose, so the checker can finish writing and its exit
    // status is its own.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string Fixture(const std::string& name) {
    return std::string(TEST_DATA_DIR) + "/levels/" + name + ".json";
}

}  // namespace

// Each fixture has to exit with 1 and print its line somewhere in the output; other lines are
// allowed. The checks are EXPECTs, so one failing fixture does not hide the rest, and the trace
// names the one at fault.
TEST(LevelCheck, EachBrokenFixtureFailsWithItsOwnProblem) {
    struct Case {
        const char* fixture;
        const char* line;  // the problem as printed, after "<file>: "
    };
    const Case cases[] = {
        {"GateOffLane", "Items/Wide: stands at x = 3.2, off the lane (x = -2.5 to 2.5)"},
        {"OverlappingGates", "Items/Right: overlaps the gate Items/Left"},
        {"SlidingGateOverAnother", "Items/Still: overlaps the gate Items/Slider"},
        {"ChannelMoved", "Track/MetalChannel: its x is -3.5; the molten metal flows to x = -3.92"},
        {"NoLane", "Track/Lane: missing: the lane the runner stands on"},
        {"RunnerTagged",
         "Items/Coin: carries the runner's tag \"Player\"; triggers would take it for the runner"},
        {"Malformed", "2:1: malformed JSON"},
        {"IronPastTheBlock",
         "Items/Meltables/LateIron: lies at z = 90, not before the cut block's LiquidEnter (z = "
         "83.6): its metal cannot flow there"},
        {"NoEndTrigger",
         "Items/Finale/ClosingSafe: no end trigger lies before the closing safe: the run can "
         "only be lost"},
        {"TwoCutBlocks", "has 2 active cut blocks; a level has exactly one"},
        {"UnknownFlow",
         "Items/Meltables/IronCube0: its flow template \"NoSuchFlow\" is not among the effects "
         "(Effects/)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const CheckRun run = RunChecker(Fixture(c.fixture));
        EXPECT_EQ(run.exitCode, 1) << run.output;
        // The malformed file's problem starts with a position, so it follows the file name without
        // a space, as in "Malformed.json:2:1: malformed JSON". The test is just a leading '2', so
        // a new case whose text starts with that digit is joined the same way.
        const std::string wanted = Fixture(c.fixture) + (c.line[0] == '2' ? ":" : ": ") + c.line;
        EXPECT_NE(run.output.find(wanted), std::string::npos) << "wanted: " << wanted << "\n"
                                                              << run.output;
    }
}

TEST(LevelCheck, TheShippedMapsAndTheGoodFixtureKeepEveryRule) {
    const CheckRun shipped = RunChecker("");
    EXPECT_EQ(shipped.exitCode, 0) << shipped.output;
    // An exact match with the number of maps, so adding or removing a shipped map means changing
    // this line.
    EXPECT_EQ(shipped.output, "5 map(s) keep every rule\n");
    // The broken fixtures are this one with one thing changed.
    const CheckRun good = RunChecker(Fixture("Good"));
    EXPECT_EQ(good.exitCode, 0) << good.output;
}

// A map that is not there counts as a broken rule, with exit code 1, and the output has to name
// it.
TEST(LevelCheck, AMapThatCannotBeFoundIsAProblem) {
    const CheckRun run = RunChecker("Map/NoSuchLevel");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("NoSuchLevel"), std::string::npos) << run.output;
}

// Exit code 2 keeps a mistyped option apart from 1, a level with problems. Asking for help counts
// as success.
TEST(LevelCheck, BadCommandLineExitsWithTwo) {
    EXPECT_EQ(RunChecker("--bogus").exitCode, 2);
    EXPECT_EQ(RunChecker("--help").exitCode, 0);
}
