#pragma once
// What kept a run from doing what it was asked, for the process's exit code. The engine and
// the game report a fault where it happens (and log it there); the player turns the first one
// into a non-zero exit code at the end, so a scripted or headless run never reports success
// after, say, a broken scene or lost progress.
#include <optional>
#include <string>

namespace kiln {

enum class RunFault {
    Content,  // a scene, template, map or table the run needed could not be loaded
    Script,   // the input script could not be played as written
    Save,     // progress could not be saved
};

struct RunFaultReport {
    RunFault fault;
    std::string what;
};

class RunStatus {
  public:
    // Records a fault; the first one reported is the one the run ends with.
    static void Report(RunFault fault, std::string what);
    static std::optional<RunFaultReport> First();
    static bool Has(RunFault fault);
    static void Reset();
};

}  // namespace kiln
