#pragma once
// The application loop: pumps the platform, runs world frames, paces them to the
// target frame rate and turns platform focus/quit into component notifications.
#include <functional>

#include "kiln/core/World.h"

namespace kiln {

// What a platform (window, headless) gives the loop. One implementation per backend.
class PlatformBackend {
  public:
    virtual ~PlatformBackend() = default;
    // Reads pending platform events. Returns false when the platform asks to quit.
    virtual bool PumpEvents(World& world) = 0;
    // After a frame: present the picture, and so on.
    virtual void EndFrame(World& world) { (void)world; }
    // True when the platform paces frames itself (vsync), so the loop need not sleep.
    virtual bool pacesFrames() const { return false; }
};

struct RunOptions {
    long long maxFrames = -1;                // stop after this many frames; -1 runs until quit
    double fixedFrameTime = 0;               // > 0: step a manual clock by this much each frame
    std::function<void(World&)> afterFrame;  // called after every frame (reports, screenshots)
};

class Application {
  public:
    // Runs until quit or maxFrames. Sends OnApplicationQuit before returning.
    static int Run(World& world, PlatformBackend& backend, const RunOptions& options);
    static void Quit();
    static bool isQuitRequested();
    static bool isFocused();
    // Tells every component (once per change) that the application gained or lost focus.
    static void SetFocus(World& world, bool focused);
    static void ResetForTests();
};

// A platform with no window and no events: the headless player and tests.
class NullPlatform final : public PlatformBackend {
  public:
    bool PumpEvents(World&) override { return true; }
};

}  // namespace kiln
