#pragma once
// One routine slot that can be started, stopped and started again from the beginning:
// it keeps a factory that builds a fresh Routine for every start.
//
//   RestartableRoutine pulse_{this, [this] { return Pulse(0.25); }};  // lambda builds, not runs
//   pulse_.Restart();   // stops the running one, if any, and starts anew
//   pulse_.Stop();
//
// The factory lambda is not itself a coroutine, so its captures are safe; the routine it
// returns should be a member or free function taking its parameters by value.
#include <functional>

#include "kiln/core/Handle.h"
#include "kiln/routine/RoutineScheduler.h"

namespace kiln {

class RestartableRoutine {
  public:
    RestartableRoutine() = default;
    RestartableRoutine(Component* owner, std::function<Routine()> factory)
        : owner_(owner), factory_(std::move(factory)) {}
    ~RestartableRoutine() { Stop(); }
    RestartableRoutine(const RestartableRoutine&) = delete;
    RestartableRoutine& operator=(const RestartableRoutine&) = delete;

    void Set(Component* owner, std::function<Routine()> factory) {
        Stop();
        owner_ = owner;
        factory_ = std::move(factory);
    }

    // Starts unless already running; returns whether it is running afterwards.
    bool Start() {
        if (running_.IsRunning()) return true;
        if (!owner_ || !factory_) return false;
        running_ = StartRoutine(owner_.get(), factory_());
        return running_.IsRunning();
    }
    bool Restart() {
        Stop();
        return Start();
    }
    void Stop() {
        running_.Stop();
        running_ = {};
    }
    bool IsRunning() const { return running_.IsRunning(); }

  private:
    Handle<Component> owner_;
    std::function<Routine()> factory_;
    RoutineHandle running_;
};

}  // namespace kiln
