#pragma once
// Where real time comes from. The player uses the system clock; tests and the
// headless player use a manual clock stepped by a fixed frame time.
#include <chrono>

namespace kiln {

class Clock {
  public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary fixed origin; never decreases.
    virtual double Now() = 0;
};

class SystemClock final : public Clock {
  public:
    double Now() override {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
};

class ManualClock final : public Clock {
  public:
    double Now() override { return now_; }
    void Advance(double seconds) { now_ += seconds; }

  private:
    double now_ = 0.0;
};

}  // namespace kiln
