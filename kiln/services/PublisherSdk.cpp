#include "kiln/services/PublisherSdk.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "kiln/core/Log.h"

namespace kiln {

PublisherSdk::PublisherSdk(World& world) : world_(world) {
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
    readyAtFrame_ = world_.time().frameCount + readyDelayFrames_;
    Log::Info("PublisherSdk: initialising");
}

void PublisherSdk::Tick() {
    if (!initialized_ || ready_ || world_.time().frameCount < readyAtFrame_) return;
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
    std::ofstream out(analyticsPath_, std::ios::app);
    if (!out) {
        Log::Warning("PublisherSdk: cannot write analytics file ", analyticsPath_);
        return;
    }
    nlohmann::json line = {{"event", event},
                           {"frame", world_.time().frameCount},
                           {"time", world_.realtimeSinceStartup()}};
    if (event != "ready") line["level"] = level;
    out << line.dump() << '\n';
}

}  // namespace kiln
