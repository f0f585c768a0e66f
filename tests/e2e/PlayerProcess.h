#pragma once
// Runs the built player as a child process and collects what it wrote, for the
// end-to-end tests (MELTRUN_PLAYER_PATH is set by tests/CMakeLists.txt).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace e2e {

struct RunResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr
    std::string log;     // the --log file, when one was asked for
};

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A folder of its own for the running test, under the build's test output.
inline std::string OutputDir() {
    return std::string(TEST_OUTPUT_DIR) + "/e2e/" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

inline RunResult RunPlayer(std::vector<std::string> args, const std::string& logFile = "") {
    const std::string dir = OutputDir();
    std::filesystem::create_directories(dir);
    const std::string outputFile = dir + "/output.txt";
    if (!logFile.empty()) {
        std::filesystem::remove(logFile);
        args.push_back("--log");
        args.push_back(logFile);
    }
    std::vector<char*> argv;
    std::string program = MELTRUN_PLAYER_PATH;
    argv.push_back(program.data());
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    RunResult result;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << program;
        return result;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.output = ReadText(outputFile);
    if (!logFile.empty()) result.log = ReadText(logFile);
    return result;
}

// Checks that every fragment appears in `log`, in this order.
inline void ExpectInOrder(const std::string& log, const std::vector<std::string>& fragments) {
    size_t at = 0;
    for (const std::string& f : fragments) {
        const size_t found = log.find(f, at);
        ASSERT_NE(found, std::string::npos) << "\"" << f << "\" missing (or out of order) in:\n"
                                            << log;
        at = found + f.size();
    }
}

}  // namespace e2e
