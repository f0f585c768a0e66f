#pragma once
// Handles to running tweens and sequences. Made by the functions in Tweens.h and set up
// with chained calls right after creation:
//
//   tween::DOMoveX(transform, 3.0f, 0.5).SetEase(Ease::OutBack).SetDelay(0.2).OnComplete(fn);
//
// A handle is a weak reference: once the tween has finished or been killed every call on it
// does nothing and IsActive() is false. Settings (ease, delay, loops, relative, time) must be
// given before the tween starts, that is in the frame it was created.
//
//   SetEase(Ease) / SetEase(fn)   curve of each loop (default: DefaultEase(); sequences: linear)
//   SetDelay(seconds)             wait before starting; start values are read after it
//   SetLoops(n, Restart | Yoyo)   n plays in all, -1 forever; yoyo plays every other one back
//   SetUnscaledTime()             advance by real time (ignores the time scale)
//   SetRelative()                 the end value is an offset from the start value
//   SetTarget(object or id)       what Kill/Complete/Pause/Play by target find; an engine
//                                 Object target also ends the tween quietly when destroyed
//   OnStart / OnUpdate / OnComplete   after the delay / after each change / at the end
//   Pause / Play / Kill / Complete
#include <functional>
#include <memory>

#include "kiln/core/Handle.h"
#include "kiln/tween/Ease.h"
#include "kiln/tween/TweenState.h"

namespace kiln {

class Tween {
  public:
    Tween() = default;
    explicit Tween(std::shared_ptr<tween_detail::TweenState> state) : state_(std::move(state)) {}

    Tween& SetEase(Ease ease);
    Tween& SetEase(EaseFunction ease);
    Tween& SetDelay(double seconds);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetUnscaledTime(bool unscaled = true);
    Tween& SetRelative(bool relative = true);
    Tween& SetTarget(const Object* target);
    Tween& SetTarget(const void* id);
    Tween& OnStart(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnComplete(std::function<void()> fn);
    Tween& Pause();
    Tween& Play();

    // Stops the tween where it is (or, with `complete`, at its end, calling OnComplete).
    // Tweens inside a sequence are controlled through their sequence.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

    bool IsActive() const;
    bool IsPlaying() const;
    // One loop, without the delay.
    double Duration() const;
    // Time played since creation, delay included.
    double Elapsed() const;

    std::shared_ptr<tween_detail::TweenState> state() const { return state_.lock(); }

  private:
    std::weak_ptr<tween_detail::TweenState> state_;
};

// A timeline of tweens and callbacks, itself a tween (loops, delay, ease, callbacks).
// Build it in the frame it was created; tweens added to it stop running on their own.
// Callbacks fire when the sequence passes their time moving forward.
class Sequence : public Tween {
  public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<tween_detail::SequenceState> state)
        : Tween(state), seq_(state) {}

    // At the current end of the sequence.
    Sequence& Append(const Tween& tween);
    // Alongside the last appended or joined tween.
    Sequence& Join(const Tween& tween);
    // At `seconds` from the sequence's start (may extend it).
    Sequence& Insert(double seconds, const Tween& tween);
    Sequence& AppendInterval(double seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(double seconds, std::function<void()> fn);

    Sequence& SetEase(Ease e) { return Self(Tween::SetEase(e)); }
    Sequence& SetEase(EaseFunction e) { return Self(Tween::SetEase(std::move(e))); }
    Sequence& SetDelay(double s) { return Self(Tween::SetDelay(s)); }
    Sequence& SetLoops(int n, LoopType t = LoopType::Restart) {
        return Self(Tween::SetLoops(n, t));
    }
    Sequence& SetUnscaledTime(bool u = true) { return Self(Tween::SetUnscaledTime(u)); }
    Sequence& SetTarget(const Object* t) { return Self(Tween::SetTarget(t)); }
    Sequence& SetTarget(const void* id) { return Self(Tween::SetTarget(id)); }
    Sequence& OnStart(std::function<void()> fn) { return Self(Tween::OnStart(std::move(fn))); }
    Sequence& OnUpdate(std::function<void()> fn) { return Self(Tween::OnUpdate(std::move(fn))); }
    Sequence& OnComplete(std::function<void()> fn) {
        return Self(Tween::OnComplete(std::move(fn)));
    }
    Sequence& Pause() { return Self(Tween::Pause()); }
    Sequence& Play() { return Self(Tween::Play()); }

  private:
    Sequence& Self(Tween&) { return *this; }
    std::shared_ptr<tween_detail::SequenceState> Editable(const char* what) const;
    std::weak_ptr<tween_detail::SequenceState> seq_;
};

}  // namespace kiln
