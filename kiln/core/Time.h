#pragma once
// Frame time of the running world. Read through the static accessors, which
// refer to the current World.

namespace kiln {

struct TimeState {
    double deltaTime = 0;          // scaled; the fixed step while inside FixedUpdate
    double unscaledDeltaTime = 0;  // real seconds of the frame (clamped)
    double timeScale = 1;
    double fixedDeltaTime = 0.02;
    double maximumDeltaTime = 1.0 / 3.0;  // cap on one frame's game time
    double time = 0;                      // scaled seconds since start
    double unscaledTime = 0;
    double fixedTime = 0;
    double realtimeSinceStartup = 0;
    long long frameCount = 0;
    int targetFrameRate = -1;  // -1: as fast as the display allows
    bool inFixedStep = false;
    double fixedAccumulator = 0;
};

class Time {
  public:
    static double deltaTime();
    static double unscaledDeltaTime();
    static double timeScale();
    static void SetTimeScale(double scale);
    static double fixedDeltaTime();
    static double time();
    static double unscaledTime();
    static double realtimeSinceStartup();
    static long long frameCount();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
};

}  // namespace kiln
