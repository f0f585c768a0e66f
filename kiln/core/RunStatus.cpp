/*
 * Keeps reported faults in arrival order in one process-wide list, with a mutex held around each
 * access. First therefore returns the earliest report since the last Reset.
 */
#include "kiln/core/RunStatus.h"

#include <mutex>
#include <vector>

namespace kiln {

namespace {

struct State {
    std::mutex mutex;
    std::vector<RunFaultReport> reports;
};

State& Get() {
    static State state;
    return state;
}

}  // namespace

void RunStatus::Report(RunFault fault, std::string what) {
    std::lock_guard lock(Get().mutex);
    Get().reports.push_back({fault, std::move(what)});
}

std::optional<RunFaultReport> RunStatus::First() {
    std::lock_guard lock(Get().mutex);
    if (Get().reports.empty()) return std::nullopt;
    // The copy is made while the lock is held, so a later Reset cannot invalidate it.
    return Get().reports.front();
}

bool RunStatus::Has(RunFault fault) {
    std::lock_guard lock(Get().mutex);
    for (const RunFaultReport& r : Get().reports)
        if (r.fault == fault) return true;
    return false;
}

void RunStatus::Reset() {
    std::lock_guard lock(Get().mutex);
    Get().reports.clear();
}

}  // namespace kiln
