#pragma once
// Runs the routines of one World. Components start routines with the free functions below;
// the scheduler (a WorldService) resumes them in FramePhase::Routines and stops them when
// their owner's game object is deactivated or destroyed, or the owner component is destroyed.
//
//   RoutineHandle h = StartRoutine(this, Blink(3));   // runs Blink up to its first wait
//   h.Stop();                                         // or StopRoutine(h)
//   StopAllRoutines(this);
//
// Starting a routine on a component whose object is inactive logs a warning and returns an
// empty handle (the routine never runs), as the object would stop it straight away.
#include <memory>
#include <utility>
#include <vector>

#include "kiln/core/Handle.h"
#include "kiln/core/PointerCounts.h"
#include "kiln/core/World.h"
#include "kiln/routine/Routine.h"

namespace kiln {

class Component;
class GameObject;
class World;
class RoutineScheduler;

namespace routine_detail {
struct Task {
    RoutineScheduler* scheduler = nullptr;
    Handle<Component> owner;
    const GameObject* ownerObject = nullptr;  // for matching deactivations; never dereferenced
    Routine root;
    std::coroutine_handle<> current;  // innermost suspended frame
    Wait wait;
    bool running = false;   // inside resume() right now
    bool finished = false;  // ended, failed or stopped
};
}  // namespace routine_detail

// A weak reference to a started routine. Copyable; empty handles and finished routines
// read as not running, and stopping them does nothing.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    void Stop() const;

  private:
    friend class RoutineScheduler;
    explicit RoutineHandle(std::weak_ptr<routine_detail::Task> task) : task_(std::move(task)) {}
    std::weak_ptr<routine_detail::Task> task_;
};

class RoutineScheduler : public WorldService {
  public:
    explicit RoutineScheduler(World& world);
    ~RoutineScheduler() override;

    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll(const Component* owner);
    // Routines started and not yet finished.
    size_t runningCount() const;

    // Internal, for the awaitables.
    void Suspend(routine_detail::Task& task, std::coroutine_handle<> frame,
                 routine_detail::Wait wait);
    World& world() const { return world_; }

  private:
    // Room for the routines of a busy moment (a tool in a block of cubes hurts each one).
    static constexpr size_t kTasksReserve = 256;
    friend class RoutineHandle;
    void Tick();
    bool Ready(const routine_detail::Task& task) const;
    void Resume(routine_detail::Task& task);
    void Finish(routine_detail::Task& task);
    void OnDeactivated(const GameObject* object);

    World& world_;
    std::vector<std::shared_ptr<routine_detail::Task>> tasks_;
    // Running tasks per owner object: deactivating an object without routines costs a lookup.
    PointerCounts<GameObject> tasksPerObject_;
    int hookId_ = 0;
    int listenerId_ = 0;
    bool ticking_ = false;
};

RoutineHandle StartRoutine(Component* owner, Routine routine);
void StopRoutine(const RoutineHandle& handle);
void StopAllRoutines(const Component* owner);

}  // namespace kiln
