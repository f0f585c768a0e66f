/*
 * Handles reach their tween through a weak pointer, locking it for the call and doing nothing once
 * the state is gone. Curve, delay, loop and relative settings pass through Configurable, which
 * refuses them after the start; callbacks, target, pause and the time source can change while the
 * tween runs. Sequence methods are guarded by Editable, and Append and Join work out a time and
 * end in Insert. Insert makes the sequence the tween's parent, after which TweenManager no longer
 * advances it and the sequence does.
 */
#include "kiln/tween/Tween.h"

#include "kiln/core/Log.h"
#include "kiln/tween/TweenManager.h"

namespace kiln {

using tween_detail::TweenState;

namespace {
// Settings only take before the tween has started.
// Timing cannot change once a sequence has placed the tween on its timeline.
TweenState* Configurable(const std::weak_ptr<TweenState>& weak, const char* what,
                         bool timing = false) {
    // The raw pointer returned below outlives this lock because the manager's list or a sequence
    // item also owns the state. Use it at once and don't store it.
    auto s = weak.lock();
    if (!s || s->killed) return nullptr;
    // The sequence has already used this tween's total duration to work out its own length, so a
    // later change would leave the two disagreeing.
    if (timing && s->parent) {
        Log::Warning("Tween.", what, ": the tween is already in a sequence; ignored");
        return nullptr;
    }
    if (s->started) {
        Log::Warning("Tween.", what, ": the tween has already started; ignored");
        return nullptr;
    }
    return s.get();
}
}  // namespace

Tween& Tween::SetEase(Ease ease) {
    if (auto* s = Configurable(state_, "SetEase")) {
        s->ease = ease;
        // EaseAt looks at the custom curve first, so one left here would hide the named ease.
        s->customEase = nullptr;
    }
    return *this;
}

Tween& Tween::SetEase(EaseFunction ease) {
    // An empty function brings the named ease back into effect.
    if (auto* s = Configurable(state_, "SetEase")) s->customEase = std::move(ease);
    return *this;
}

Tween& Tween::SetDelay(double seconds) {
    if (auto* s = Configurable(state_, "SetDelay", true)) s->delay = seconds < 0 ? 0 : seconds;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto* s = Configurable(state_, "SetLoops", true)) {
        // -5 becomes -1 (forever), 0 becomes 1, and 3 stays 3.
        s->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        s->loopType = type;
    }
    return *this;
}

Tween& Tween::SetUnscaledTime(bool unscaled) {
    // Read at each tick, so a switch midway affects only the time added from then on.
    if (auto s = state_.lock()) s->unscaledTime = unscaled;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (auto* s = Configurable(state_, "SetRelative")) s->relative = relative;
    return *this;
}

Tween& Tween::SetTarget(const Object* target) {
    if (auto s = state_.lock()) {
        // Lookups by target compare this address, so the same pointer must be passed to Kill,
        // Pause or Play.
        s->target = static_cast<const void*>(target);
        s->targetLife = target ? target->liveness() : nullptr;
    }
    return *this;
}

// Pointers to Object or to classes derived from it prefer the other overload; this one takes
// unrelated ids.
Tween& Tween::SetTarget(const void* id) {
    if (auto s = state_.lock()) {
        s->target = id;
        // Drops the liveness of an earlier Object target, so that object's destruction no longer
        // ends this tween.
        s->targetLife = nullptr;
    }
    return *this;
}

Tween& Tween::OnStart(std::function<void()> fn) {
    if (auto s = state_.lock()) s->onStart = std::move(fn);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (auto s = state_.lock()) s->onUpdate = std::move(fn);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    if (auto s = state_.lock()) s->onComplete = std::move(fn);
    return *this;
}

Tween& Tween::Pause() {
    // Elapsed time stands still while a root tween is paused, so Play resumes from the same point.
    if (auto s = state_.lock()) s->paused = true;
    return *this;
}

Tween& Tween::Play() {
    if (auto s = state_.lock()) s->paused = false;
    return *this;
}

void Tween::Kill(bool complete) {
    auto s = state_.lock();
    if (!s || s->parent) return;
    // This only marks the state as killed; the manager erases it at the end of its next pass.
    // Until then the handle still locks, which is why the queries below test the flag.
    TweenManager::End(*s, complete);
}

bool Tween::IsActive() const {
    auto s = state_.lock();
    return s && !s->killed && !s->TargetGone();
}

bool Tween::IsPlaying() const {
    auto s = state_.lock();
    // Also true during the delay, before the start value has been read.
    return s && !s->killed && !s->TargetGone() && !s->paused;
}

double Tween::Duration() const {
    auto s = state_.lock();
    return s ? s->duration : 0;
}

double Tween::Elapsed() const {
    auto s = state_.lock();
    return s ? s->elapsed : 0;
}

// ---------------------------------------------------------------- sequences

std::shared_ptr<tween_detail::SequenceState> Sequence::Editable(const char* what) const {
    auto seq = seq_.lock();
    if (!seq || seq->killed) return nullptr;
    if (seq->started) {
        Log::Warning("Sequence.", what, ": the sequence has already started; ignored");
        return nullptr;
    }
    return seq;
}

Sequence& Sequence::Insert(double seconds, const Tween& tween) {
    auto seq = Editable("Insert");
    if (!seq) return *this;
    auto child = tween.state();
    if (!child || child->killed) {
        Log::Warning("Sequence.Insert: the tween is not active; ignored");
        return *this;
    }
    // A sequence inserted into itself would own itself and recurse; a tween with a parent would be
    // driven from two timelines.
    if (child.get() == seq.get() || child->parent || child->started) {
        Log::Warning("Sequence.Insert: the tween is already running or in a sequence; ignored");
        return *this;
    }
    // An endless child would give the sequence no finite length to place later items after.
    if (child->loops < 0) {
        Log::Warning("Sequence.Insert: a tween looping forever plays once inside a sequence");
        child->loops = 1;
    }
    // With a parent set the tween is no longer a root: the manager drops it at its next pass, and
    // the sequence item keeps it alive.
    child->parent = seq.get();
    // Join reads this. After appending A (2 s) and then B to an empty sequence, a joined tween
    // starts at 2 with B. A plain Insert moves this mark too.
    seq->lastAppendAt = seconds;
    seq->Add(seconds, std::move(child));
    return *this;
}

Sequence& Sequence::Append(const Tween& tween) {
    if (auto seq = Editable("Append")) Insert(seq->duration, tween);
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    if (auto seq = Editable("Join")) Insert(seq->lastAppendAt, tween);
    return *this;
}

Sequence& Sequence::AppendInterval(double seconds) {
    // A gap is just a longer duration, so one at the end counts as part of the loop.
    if (auto seq = Editable("AppendInterval")) seq->duration += seconds < 0 ? 0 : seconds;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    // Takes no time: a tween appended next starts at the same moment but is placed after the
    // callback.
    if (auto seq = Editable("AppendCallback")) seq->AddCallback(seq->duration, std::move(fn));
    return *this;
}

Sequence& Sequence::InsertCallback(double seconds, std::function<void()> fn) {
    // A time past the current end extends the sequence; the mark used by Join stays put.
    if (auto seq = Editable("InsertCallback")) seq->AddCallback(seconds, std::move(fn));
    return *this;
}

}  // namespace kiln
