#pragma once
// Stand-in for the publisher's analytics SDK. It becomes ready a few frames after it is
// initialised (never at once, like the real thing), and records level notifications as
// JSON lines in an analytics file (one object per line: event, level, frame, time).
#include <functional>
#include <string>

#include "kiln/core/World.h"

namespace kiln {

class PublisherSdk : public WorldService {
  public:
    explicit PublisherSdk(World& world);
    ~PublisherSdk() override;

    // Where the JSON lines go (usually <save dir>/analytics.jsonl). Empty: nowhere.
    void SetAnalyticsFile(const std::string& path) { analyticsPath_ = path; }
    const std::string& analyticsFile() const { return analyticsPath_; }
    // Frames between Initialize and the ready call (at least 1).
    void SetReadyDelayFrames(int frames) { readyDelayFrames_ = frames < 1 ? 1 : frames; }

    void AddReadyListener(std::function<void()> listener);
    // Starts the SDK with its default settings; listeners hear "ready" later.
    void Initialize();
    bool isInitialized() const { return initialized_; }
    bool isReady() const { return ready_; }

    void LevelStarted(int level);
    void LevelCompleted(int level);
    void LevelFailed(int level);

  private:
    void Record(const std::string& event, int level);
    void Tick();

    World& world_;
    std::string analyticsPath_;
    std::vector<std::function<void()>> readyListeners_;
    int readyDelayFrames_ = 3;
    long long readyAtFrame_ = -1;
    bool initialized_ = false;
    bool ready_ = false;
    int hook_ = 0;
};

}  // namespace kiln
