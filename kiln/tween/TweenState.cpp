/*
 * Moves a tween to an absolute time on its own timeline. Goto resolves the delay, loop and
 * direction, then passes the eased progress to Apply; for a sequence, Apply turns that into a
 * position and MoveTo calls Goto on the children. User callbacks can kill the tween in the middle
 * of this, so the killed flag is tested again before work goes on. Goto returns true only at the
 * end, which TweenManager takes as the signal to drop the tween.
 */
#include "kiln/tween/TweenState.h"

#include <algorithm>
#include <cmath>

namespace kiln::tween_detail {
namespace {
// Elapsed times are sums of frame times: 30 x (1/60) falls just short of 0.5.
constexpr double kTimeEpsilon = 1e-6;
constexpr float kTwoPi = 6.28318530717958647692f;
}  // namespace

double TweenState::EaseAt(double t) const {
    if (customEase) return customEase(static_cast<float>(t));
    if (ease == Ease::Linear) return std::clamp(t, 0.0, 1.0);  // keep double precision
    return Evaluate(ease, static_cast<float>(t));
}

bool TweenState::StartIfNeeded() {
    if (started) return true;
    // Set before the callback, so an onStart that completes the tween does not start it a second
    // time.
    started = true;
    Startup();
    if (onStart) onStart();
    return !killed && !TargetGone();
}

bool TweenState::Goto(double time) {
    if (killed || TargetGone()) return false;
    position = time;
    if (time + kTimeEpsilon < delay) {
        // Only reached going backwards inside a sequence: show the start value again.
        if (started) Apply(EaseAt(0), 0);
        completed = false;
        return false;
    }
    if (!StartIfNeeded()) return false;

    const double t = std::max(0.0, time - delay);
    const long long count = loops == 0 ? 1 : loops;
    long long loop = 0;
    double frac = 1;
    bool done = false;
    // Avoids dividing by zero below. The last loop is still chosen, so a yoyo with two plays ends
    // at its start value.
    if (duration <= 0) {
        loop = count < 0 ? 0 : count - 1;
        done = true;  // no time to loop in, even when looping forever
    } else if (count > 0 && t + kTimeEpsilon >= duration * static_cast<double>(count)) {
        // Overshoot is cut off here: with duration 0.5 and 3 loops, t = 1.6 gives loop 2 at its
        // full end.
        loop = count - 1;
        done = true;
    } else {
        // With duration 2, t = 5 gives q = 2.5: loop 2, halfway through.
        const double q = t / duration;
        loop = static_cast<long long>(std::floor(q));
        frac = std::clamp(q - static_cast<double>(loop), 0.0, 1.0);
    }
    if (loopType == LoopType::Yoyo && loop % 2 == 1) frac = 1 - frac;

    Apply(EaseAt(frac), loop);
    if (killed) return false;
    if (onUpdate) {
        onUpdate();
        if (killed) return false;
    }
    if (!done) {
        // Moving back from the end re-arms onComplete, as happens to a child of a yoyo sequence.
        completed = false;
        return false;
    }
    if (!completed) {
        // Set before the call, so completing again from inside onComplete does not repeat it.
        completed = true;
        if (onComplete) onComplete();
    }
    return true;
}

void TweenState::GotoEnd() {
    if (killed || TargetGone()) return;
    if (loops >= 0) {
        Goto(TotalDuration());
        return;
    }
    // Forever: stop at the end of the loop it is in.
    if (!StartIfNeeded()) return;
    // With no delay and duration 2, position 3 is in loop 1. A yoyo is going backwards there, so
    // it stops at the start value.
    const long long loop =
        duration > 0
            ? static_cast<long long>(std::floor(std::max(0.0, position - delay) / duration))
            : 0;
    const bool backwards = loopType == LoopType::Yoyo && loop % 2 == 1;
    Apply(EaseAt(backwards ? 0 : 1), loop);
    if (killed) return;
    if (onUpdate) onUpdate();
    if (!killed && !completed) {
        completed = true;
        if (onComplete) onComplete();
    }
}

void TweenState::Rewind() {
    // Child times are clamped to 0 or more, so -1 matches none of them and the next MoveTo is sure
    // to call Goto. The started flag stays set: start values are not read again.
    position = -1;
    completed = false;
}

// ---------------------------------------------------------------- value tweens

void EulerTween::Startup() {
    start = getter();
    // The offset is taken as given, without the shortest-way step, so 720 makes two full turns.
    if (relative) {
        end = start + end;
        return;
    }
    if (!shortest) return;
    for (int axis = 0; axis < 3; ++axis) {
        // Wraps the turn into -180 up to, but not including, 180. From 350 to 10, d becomes 200
        // and the end 370, a turn of +20 instead of -340.
        float d = std::fmod(end[axis] - start[axis] + 180.0f, 360.0f);
        if (d < 0) d += 360.0f;
        end[axis] = start[axis] + d - 180.0f;
    }
}

void PunchTween::Apply(double eased, long long) {
    // Both ends restore the start value exactly, without rounding left over from the sine.
    if (eased <= 0 || eased >= 1) {
        setter(start);
        return;
    }
    const float t = static_cast<float>(eased);
    const float waves = static_cast<float>(std::max(1, vibrato));
    float wave = std::sin(t * waves * kTwoPi);
    // Scales just the swing against the punch: 0 removes it, 1 keeps it in full.
    if (wave < 0) wave *= std::clamp(elasticity, 0.0f, 1.0f);
    // The swing fades linearly: with vibrato 1, t = 0.25 gives 0.75 of the punch.
    setter(start + punch * (wave * (1 - t)));
}

// ---------------------------------------------------------------- sequences

void SequenceState::Add(double at, std::shared_ptr<TweenState> tween) {
    at = std::max(0.0, at);
    // Must come before the tween is moved into the item, which leaves the pointer empty.
    duration = std::max(duration, at + tween->TotalDuration());
    Item item;
    item.at = at;
    item.tween = std::move(tween);
    // Stable by start time: equal starts keep the order they were added in.
    auto pos = std::upper_bound(items.begin(), items.end(), at,
                                [](double a, const Item& it) { return a < it.at; });
    items.insert(pos, std::move(item));
}

void SequenceState::AddCallback(double at, std::function<void()> fn) {
    at = std::max(0.0, at);
    duration = std::max(duration, at);
    Item item;
    item.at = at;
    item.callback = std::move(fn);
    auto pos = std::upper_bound(items.begin(), items.end(), at,
                                [](double a, const Item& it) { return a < it.at; });
    items.insert(pos, std::move(item));
}

void SequenceState::Apply(double eased, long long loop) {
    const double p = eased * duration;
    // Finish the old loop first, so its remaining callbacks fire and its tweens reach their ends.
    // In a yoyo of duration 2, going from 1.8 to 1.7 on the way back passes through 2.
    if (loop != lastLoop_) {
        if (loopType == LoopType::Restart) {
            MoveTo(duration);
            if (killed) return;
            RewindItems();
        } else {
            MoveTo(lastLoop_ % 2 == 0 ? duration : 0);  // finish the leg it was on
            if (killed) return;
        }
        lastLoop_ = loop;
    }
    MoveTo(p);
}

void SequenceState::MoveTo(double p) {
    if (p >= lastPos_) {
        // Forward, in start order: later tweens of the same value read the earlier ones' ends.
        for (size_t i = 0; i < items.size(); ++i) {
            Item& it = items[i];
            if (it.callback) {
                // The window excludes the last position and includes the new one, so a callback at
                // 1.0 fires on the step 0.9 to 1.0 but not on 1.0 to 1.1. The -1 left by a rewind
                // lets one at 0 fire.
                if (lastPos_ + kTimeEpsilon < it.at && it.at <= p + kTimeEpsilon) {
                    it.callback();
                    if (killed) return;
                }
                continue;
            }
            TweenState& child = *it.tween;
            // Starting it early would read its start value before the earlier tweens have finished
            // changing it.
            if (p < it.at && !child.started) continue;
            const double local = std::clamp(p - it.at, 0.0, child.TotalDuration());
            // A finished child stays at its total duration and is skipped, so it does not
            // overwrite later tweens of the same value.
            if (local != child.position) child.Goto(local);
            if (killed) return;
        }
    } else {
        // Backward (yoyo): in reverse, so the earliest tweens have the last word.
        for (size_t i = items.size(); i-- > 0;) {
            Item& it = items[i];
            // Callbacks don't fire backwards, and a child that never started has nothing to undo.
            if (it.callback || !it.tween->started) continue;
            TweenState& child = *it.tween;
            const double local = std::clamp(p - it.at, 0.0, child.TotalDuration());
            if (local != child.position) child.Goto(local);
            if (killed) return;
        }
    }
    lastPos_ = p;
}

void SequenceState::RewindItems() {
    for (size_t i = items.size(); i-- > 0;) {
        Item& it = items[i];
        if (it.callback || !it.tween->started) continue;
        // Shows the start value again. Goto sets the position to 0, so Rewind has to follow it.
        it.tween->Goto(0);
        it.tween->Rewind();
    }
    lastPos_ = -1;
}

void SequenceState::Rewind() {
    TweenState::Rewind();
    RewindItems();
    // The next pass then begins in loop 0 without being taken for a loop change.
    lastLoop_ = 0;
}

}  // namespace kiln::tween_detail
