/*
 * Runs the coroutines of one World. Start wraps a Routine in a shared Task and runs it at once up
 * to its first wait; the awaitables call Suspend, which stores the waiting frame and its condition
 * in the Task, and Tick resumes the tasks whose condition holds. Routines that end, fail or are
 * stopped go through Finish, which only marks them. Finished tasks leave the list at the end of a
 * Tick, so loops over it survive routine code that starts or stops other routines.
 */
#include "kiln/routine/RoutineScheduler.h"

#include <algorithm>

#include "kiln/core/Log.h"
#include "kiln/core/World.h"

namespace kiln {
namespace {
// Deadlines are sums of frame times: 15 x (1/30) falls just short of 0.5.
constexpr double kDeadlineEpsilon = 1e-6;
}  // namespace

namespace routine_detail {
// An awaited routine takes over its parent's Task pointer, so a whole chain of nested routines
// shares one Task and has one wait at a time.
void Suspend(Task* task, std::coroutine_handle<> frame, Wait wait) {
    task->scheduler->Suspend(*task, frame, std::move(wait));
}
// WaitAwaiter adds this to the requested duration to get an absolute deadline: WaitForSeconds(0.5)
// at time 2.0 is due at 2.5. Ready must compare against the same clock.
double GameTime(Task* task) {
    return task->scheduler->world().time().time;
}
double RealTime(Task* task) {
    return task->scheduler->world().realtimeSinceStartup();
}
}  // namespace routine_detail

using routine_detail::Task;
using routine_detail::Wait;
using routine_detail::WaitKind;

// ---------------------------------------------------------------- handle

bool RoutineHandle::IsRunning() const {
    auto task = task_.lock();
    // A stopped task can stay in the list until the next Tick erases it, so a live pointer alone
    // does not mean running.
    return task && !task->finished;
}

void RoutineHandle::Stop() const {
    if (auto task = task_.lock()) task->scheduler->Finish(*task);
}

// ---------------------------------------------------------------- scheduler

RoutineScheduler::RoutineScheduler(World& world) : world_(world) {
    tasks_.reserve(kTasksReserve);
    tasksPerObject_.reserve(kTasksReserve);
    hookId_ = world_.AddHook(FramePhase::Routines, [this] { Tick(); });
    listenerId_ =
        world_.AddDeactivationListener([this](GameObject* object) { OnDeactivated(object); });
}

RoutineScheduler::~RoutineScheduler() {
    // The callbacks capture this, so they are removed before anything else is torn down.
    world_.RemoveHook(hookId_);
    world_.RemoveDeactivationListener(listenerId_);
    for (auto& task : tasks_) {
        task->finished = true;
        task->root = Routine();
    }
}

// Each refusal returns an empty handle. The routine was passed by value and starts suspended, so
// its frame is then destroyed without any of its body having run.
RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    if (!owner || !owner->IsAlive()) {
        Log::Error("StartRoutine: no owner component");
        return {};
    }
    if (!routine.valid()) {
        Log::Error("StartRoutine: empty routine on ", owner->transform()->Path());
        return {};
    }
    if (!owner->gameObject()->activeInHierarchy() || owner->gameObject()->isDestroying()) {
        Log::Warning("StartRoutine: ", owner->transform()->Path(),
                     " is inactive or being destroyed; the routine does not run");
        return {};
    }
    auto task = std::allocate_shared<Task>(routine_detail::PoolAllocator<Task>{});
    task->scheduler = this;
    task->owner = owner;
    task->ownerObject = owner->gameObject();
    task->root = std::move(routine);
    // A plain pointer is enough, as the Task owns the root frame. It must be set before Resume,
    // because the first wait reads it.
    task->root.handle().promise().task = task.get();
    // Listed and counted before the first run, so that a body which deactivates its own object is
    // found by OnDeactivated. If the body ends without waiting, the returned handle already reads
    // as not running.
    tasks_.push_back(task);
    tasksPerObject_.Add(task->ownerObject);
    RoutineHandle handle{std::weak_ptr<Task>(task)};
    Resume(*task);
    return handle;
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    // A handle from another World's scheduler is ignored here; RoutineHandle::Stop goes to the
    // task's own scheduler instead.
    if (auto task = handle.task_.lock())
        if (task->scheduler == this) Finish(*task);
}

void RoutineScheduler::StopAll(const Component* owner) {
    if (!owner) return;
    for (size_t i = 0; i < tasks_.size(); ++i) {
        // Finish can destroy a frame, and destructors of its locals may start routines and make
        // the vector reallocate. Hence the index loop and the shared_ptr copy.
        auto task = tasks_[i];
        if (!task->finished && task->owner.get() == owner) Finish(*task);
    }
}

size_t RoutineScheduler::runningCount() const {
    size_t n = 0;
    for (const auto& task : tasks_)
        n += task->finished ? 0 : 1;
    return n;
}

void RoutineScheduler::Suspend(Task& task, std::coroutine_handle<> frame, Wait wait) {
    wait.suspendedAtFrame = world_.time().frameCount;
    task.current = frame;
    task.wait = std::move(wait);
}

bool RoutineScheduler::Ready(const Task& task) const {
    const Wait& w = task.wait;
    const long long frame = world_.time().frameCount;
    // Comes before the kinds, so even a zero-second wait or an already true predicate lasts until
    // a later frame.
    if (frame <= w.suspendedAtFrame) return false;
    switch (w.kind) {
        case WaitKind::None:
            return true;
        case WaitKind::Frames:
            // Suspended in frame 10 with frames = 3, this is first true in frame 13.
            return frame - w.suspendedAtFrame >= w.frames;
        case WaitKind::GameTime:
            return world_.time().time + kDeadlineEpsilon >= w.deadline;
        case WaitKind::RealTime:
            return world_.realtimeSinceStartup() + kDeadlineEpsilon >= w.deadline;
        case WaitKind::Predicate:
            return !w.predicate || w.predicate();
    }
    return true;
}

void RoutineScheduler::Resume(Task& task) {
    // No frame is recorded before the first run, so that starts the root. Later the innermost
    // frame is resumed, and when it ends its final awaiter passes control to the routine awaiting
    // it.
    std::coroutine_handle<> frame = task.current ? task.current : task.root.handle();
    // Cleared before resuming, not after: the body may reach its next wait inside resume(), and
    // Suspend then fills these fields anew.
    task.current = {};
    task.wait.predicate = nullptr;
    task.running = true;
    frame.resume();
    task.running = false;
    if (task.finished) {
        // Stopped from inside itself (or by its owner going away while it ran).
        task.root = Routine();
        return;
    }
    // Not done means the routine is suspended at another wait, which Suspend has recorded.
    if (!task.root.done()) return;
    // Only exceptions that escape the root arrive here; those of an awaited routine are first
    // rethrown in its parent, which may catch them.
    if (auto error = task.root.handle().promise().exception) {
        const Component* owner = task.owner.get();
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            Log::Error("Routine on ", owner ? owner->transform()->Path() : "(destroyed)",
                       " failed: ", e.what());
        } catch (...) {
            Log::Error("Routine on ", owner ? owner->transform()->Path() : "(destroyed)",
                       " failed with an unknown exception");
        }
    }
    Finish(task);
}

void RoutineScheduler::Finish(Task& task) {
    // Keeps the per-object count balanced, with one Remove for each Add. The flag is set before
    // the frame is destroyed, so a local's destructor that stops the same routine ends here.
    if (task.finished) return;
    task.finished = true;
    tasksPerObject_.Remove(task.ownerObject);
    // A frame cannot be destroyed while it runs; Resume destroys it when it returns.
    if (!task.running) task.root = Routine();
}

void RoutineScheduler::OnDeactivated(const GameObject* object) {
    // Called for every deactivated object, and possibly more than once for one: cheap when
    // the object owns no routine, idempotent when it did.
    if (!tasksPerObject_.contains(object)) return;
    for (size_t i = 0; i < tasks_.size(); ++i) {
        auto task = tasks_[i];
        if (!task->finished && task->ownerObject == object) Finish(*task);
    }
}

void RoutineScheduler::Tick() {
    // Guards against re-entry from routine code: a nested Tick would erase tasks the outer loop is
    // still using.
    if (ticking_) return;
    ticking_ = true;
    // Index loop: resumed routines may start others (appended, and not due this frame).
    // Nothing is erased before the loop ends, so the raw pointer stays valid.
    for (size_t i = 0; i < tasks_.size(); ++i) {
        Task* task = tasks_[i].get();
        if (task->finished) continue;
        if (!task->owner) {  // the component alone was destroyed
            Finish(*task);
            continue;
        }
        if (!Ready(*task)) continue;
        // Checked after Ready, since a predicate can deactivate the object. If the listener has
        // already finished the task, Finish does nothing.
        if (!task->owner->gameObject()->activeInHierarchy()) {
            Finish(*task);
            continue;
        }
        Resume(*task);
    }
    ticking_ = false;
    std::erase_if(tasks_, [](const std::shared_ptr<Task>& t) { return t->finished; });
}

// ---------------------------------------------------------------- free functions

RoutineHandle StartRoutine(Component* owner, Routine routine) {
    // Start makes this check too, but the owner must be valid here already to reach its world.
    if (!owner || !owner->IsAlive()) {
        Log::Error("StartRoutine: no owner component");
        return {};
    }
    return owner->world().GetService<RoutineScheduler>().Start(owner, std::move(routine));
}

void StopRoutine(const RoutineHandle& handle) {
    handle.Stop();
}

void StopAllRoutines(const Component* owner) {
    if (!owner || !owner->IsAlive()) return;
    // FindService may give null, in which case there is nothing to stop.
    if (auto* scheduler = owner->world().FindService<RoutineScheduler>()) scheduler->StopAll(owner);
}

}  // namespace kiln
