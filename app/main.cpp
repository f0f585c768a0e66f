// The Meltrun player. Flags: see PlayerOptions.cpp (or run with --help).
#include <cstdio>
#include <string>
#include <vector>

#include "app/Player.h"
#include "app/PlayerOptions.h"

// Turns the command line into options and hands them to RunPlayer, whose return value becomes the
// exit code. Help goes to stdout and ends with kExitOk; a parse error goes to stderr, followed by
// the usage text.
int main(int argc, char** argv) {
    const std::string program = argc > 0 ? argv[0] : "meltrun";
    // With argc 0 there is no program name to skip, so the list is empty.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);

    meltrun::PlayerOptions options;
    std::string error;
    switch (meltrun::ParsePlayerOptions(args, options, error)) {
        case meltrun::ParseOutcome::Help:
            std::fputs(meltrun::PlayerUsage(program).c_str(), stdout);
            return meltrun::kExitOk;
        case meltrun::ParseOutcome::Error:
            std::fprintf(stderr, "%s: %s\n\n%s", program.c_str(), error.c_str(),
                         meltrun::PlayerUsage(program).c_str());
            return meltrun::kExitUsage;
        case meltrun::ParseOutcome::Run:
            break;
    }
    return meltrun::RunPlayer(options);
}
