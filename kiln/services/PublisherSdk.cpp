/*
 * Simulates an SDK start-up spread over frames and appends events to a file as JSON lines.
 * Initialize sets a target frame; a per-frame hook compares the frame count with it, then records
 * the ready event and calls the listeners. Level notifications go straight to the file and do not
 * wait for readiness.
 */
#include "kiln/services/PublisherSdk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

#include "kiln/core/Log.h"

namespace kiln {

PublisherSdk::PublisherSdk(World& world) : world_(world) {
    // The hook holds a bare `this`, so the destructor has to remove it before the object goes.
    hook_ = world_.AddHook(FramePhase::Input, [this] { Tick(); });
}

PublisherSdk::~PublisherSdk() {
    world_.RemoveHook(hook_);
}

void PublisherSdk::AddReadyListener(std::function<void()> listener) {
    readyListeners_.push_back(std::move(listener));
}

void PublisherSdk::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    // With a delay of 3 and Initialize called on frame 10, Tick acts on the first Input phase at
    // frame 13 or later.
    readyAtFrame_ = world_.time().frameCount + readyDelayFrames_;
    Log::Info("PublisherSdk: initialising");
}

void PublisherSdk::Tick() {
    if (!initialized_ || ready_ || world_.time().frameCount < readyAtFrame_) return;
    // Set before the listeners run, so they see isReady() true and later ticks return early.
    ready_ = true;
    Log::Info("PublisherSdk: ready");
    Record("ready", 0);
    for (auto& l : readyListeners_)
        l();
}

void PublisherSdk::LevelStarted(int level) {
    Record("level_started", level);
}
void PublisherSdk::LevelCompleted(int level) {
    Record("level_completed", level);
}
void PublisherSdk::LevelFailed(int level) {
    Record("level_failed", level);
}

void PublisherSdk::Record(const std::string& event, int level) {
    if (analyticsPath_.empty()) return;
    // Never through a link, and only into a regular file: the save folder is not a place
    // from which to append to files elsewhere.
    const int fd =
        ::open(analyticsPath_.c_str(),
               O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Log::Warning("PublisherSdk: cannot write analytics file ", analyticsPath_, ": ",
                     fd < 0 ? std::strerror(errno) : "not a regular file");
        if (fd >= 0) ::close(fd);
        return;
    }
    nlohmann::json line = {{"event", event},
                           {"frame", world_.time().frameCount},
                           {"time", world_.realtimeSinceStartup()}};
    if (event != "ready") line["level"] = level;
    const std::string text = line.dump() + "\n";
    // One write call carries the whole line, newline included; a short write counts as a failure
    // and is not retried.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (!written) Log::Warning("PublisherSdk: cannot write analytics file ", analyticsPath_);
}

}  // namespace kiln
