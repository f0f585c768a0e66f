#pragma once
// Routines: C++20 coroutines that a component starts and the World resumes once per frame,
// in the Routines phase (after every Update, before tweens and LateUpdate).
//
//   Routine Door::Open() {                       // a member function, not a lambda
//       co_await WaitForSeconds(0.5);             // game time (scaled; frozen at time scale 0)
//       co_await WaitForRealMilliseconds(200);    // real time (World::realtimeSinceStartup)
//       co_await NextFrame();                     // resumes after the next frame's Updates
//       co_await WaitUntil([this] { return ready_; });
//       co_await Slide(2.0f);                     // another routine, run to its end
//   }
//   StartRoutine(this, Open());
//
// A routine body runs as soon as it is started, up to its first wait. A wait never ends in
// the frame it began: at the earliest it resumes in the next frame's Routines phase.
//
// Lifetime: a lambda coroutine keeps its captures in the lambda object, not in the coroutine
// frame, so they die with the lambda while the routine is still suspended. Write routines as
// member or free functions and take parameters by value (a reference parameter dangles as
// soon as the caller's value goes away).
//
// Deactivating or destroying the owner's game object, or destroying the owner component,
// stops its routines; disabling the component does not. Stopping destroys the coroutine
// frames (locals' destructors run) without resuming them.
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

#include "kiln/routine/BlockPool.h"

namespace kiln {

class Routine;

namespace routine_detail {

struct Task;

enum class WaitKind { None, Frames, GameTime, RealTime, Predicate };

// What the innermost frame of a running routine is waiting for.
struct Wait {
    WaitKind kind = WaitKind::None;
    long long suspendedAtFrame = 0;
    long long frames = 0;
    double deadline = 0;
    std::function<bool()> predicate;
};

// Records a wait on the routine's task; implemented by the scheduler.
void Suspend(Task* task, std::coroutine_handle<> frame, Wait wait);
double GameTime(Task* task);
double RealTime(Task* task);

template <class Promise>
Task* TaskOf(std::coroutine_handle<Promise> h) {
    return h.promise().task;
}

}  // namespace routine_detail

// The return type of a routine function. Move-only; owns its coroutine frame until it is
// started (StartRoutine) or awaited by another routine.
class [[nodiscard]] Routine {
  public:
    struct promise_type {
        routine_detail::Task* task = nullptr;
        std::coroutine_handle<> continuation;  // the routine awaiting this one, if any
        std::exception_ptr exception;

        // Frames come from a pool: starting routines every frame needs no heap once warm.
        static void* operator new(std::size_t size) {
            return routine_detail::BlockPool::Allocate(size);
        }
        static void operator delete(void* frame, std::size_t size) noexcept {
            routine_detail::BlockPool::Free(frame, size);
        }

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }

    // Awaiting a routine runs it inside the caller and resumes the caller when it ends.
    // An exception thrown inside it reaches the awaiting routine.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        template <class Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> parent) noexcept {
            child.promise().task = parent.promise().task;
            child.promise().continuation = parent;
            return child;
        }
        void await_resume() const {
            if (child && child.promise().exception)
                std::rethrow_exception(child.promise().exception);
        }
    };
    Awaiter operator co_await() && { return Awaiter{handle_}; }
    Awaiter operator co_await() & { return Awaiter{handle_}; }

  private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// ---------------------------------------------------------------- waits

namespace routine_detail {
struct WaitAwaiter {
    Wait wait;
    bool await_ready() const noexcept { return false; }
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> h) {
        Task* task = TaskOf(h);
        if (wait.kind == WaitKind::GameTime) wait.deadline += GameTime(task);
        if (wait.kind == WaitKind::RealTime) wait.deadline += RealTime(task);
        Suspend(task, h, std::move(wait));
    }
    void await_resume() const noexcept {}
};
}  // namespace routine_detail

// Game seconds: scaled time, which does not advance at time scale 0.
inline routine_detail::WaitAwaiter WaitForSeconds(double seconds) {
    routine_detail::Wait w;
    w.kind = routine_detail::WaitKind::GameTime;
    w.deadline = seconds;
    return {std::move(w)};
}

// Real seconds, read from the world's clock (runs at any time scale).
inline routine_detail::WaitAwaiter WaitForSecondsRealtime(double seconds) {
    routine_detail::Wait w;
    w.kind = routine_detail::WaitKind::RealTime;
    w.deadline = seconds;
    return {std::move(w)};
}

inline routine_detail::WaitAwaiter WaitForRealMilliseconds(double milliseconds) {
    return WaitForSecondsRealtime(milliseconds / 1000.0);
}

// Resumes after the Updates of the next frame (NextFrame) or of the n-th next frame.
inline routine_detail::WaitAwaiter WaitFrames(long long frames) {
    routine_detail::Wait w;
    w.kind = routine_detail::WaitKind::Frames;
    w.frames = frames < 1 ? 1 : frames;
    return {std::move(w)};
}
inline routine_detail::WaitAwaiter NextFrame() {
    return WaitFrames(1);
}

// Checked once per frame from the next frame on; resumes in the first frame it returns true.
inline routine_detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    routine_detail::Wait w;
    w.kind = routine_detail::WaitKind::Predicate;
    w.predicate = std::move(predicate);
    return {std::move(w)};
}
inline routine_detail::WaitAwaiter WaitWhile(std::function<bool()> predicate) {
    return WaitUntil([p = std::move(predicate)] { return !p(); });
}

inline std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    if (auto parent = h.promise().continuation) return parent;
    return std::noop_coroutine();
}

}  // namespace kiln
