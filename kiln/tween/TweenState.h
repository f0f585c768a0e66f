#pragma once
// Internal: the state behind a Tween handle. Game code uses Tween.h and Tweens.h.
//
// Every tween is driven by Goto(time): `time` counts from the moment it was played,
// delay included. Roots are advanced by the TweenManager; tweens inside a sequence are
// moved by their sequence. Start values are read when a tween first passes its delay.
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "kiln/core/Handle.h"
#include "kiln/core/Math.h"
#include "kiln/tween/Ease.h"

namespace kiln {

class TweenManager;
enum class LoopType { Restart, Yoyo };

namespace tween_detail {

class SequenceState;

class TweenState {
  public:
    virtual ~TweenState() = default;

    // Settings (fixed once the tween starts).
    double duration = 0;
    double delay = 0;
    int loops = 1;  // -1: forever
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    EaseFunction customEase;
    bool unscaledTime = false;
    bool relative = false;
    const void* target = nullptr;
    std::shared_ptr<Liveness> targetLife;  // set when the target is an engine Object
    std::function<void()> onStart, onUpdate, onComplete;

    // Run state.
    TweenManager* manager = nullptr;
    SequenceState* parent = nullptr;
    long long createdFrame = 0;
    double elapsed = 0;    // roots: time since played
    double position = -1;  // time of the last Goto; -1 before the first
    bool paused = false;
    bool started = false;
    bool completed = false;
    bool killed = false;

    bool TargetGone() const { return targetLife && !targetLife->alive; }
    double TotalDuration() const {
        return loops < 0 ? std::numeric_limits<double>::infinity()
                         : delay + duration * (loops == 0 ? 1 : loops);
    }
    // Moves the tween to `time`; returns true when this call completed it.
    bool Goto(double time);
    // Jumps to the end value (for infinite loops: the end of the current loop).
    void GotoEnd();
    // Back to the state before the first pass (start values stay captured).
    virtual void Rewind();

  protected:
    virtual void Startup() {}
    // `eased` is the eased progress of the current loop (0..1, beyond for overshooting eases).
    virtual void Apply(double eased, long long loop) = 0;

  private:
    double EaseAt(double t) const;
    bool StartIfNeeded();
};

// Linear blend for every value type a tween can drive.
inline float Blend(float a, float b, float t) {
    return a + (b - a) * t;
}
inline Vector3 Blend(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * t;
}
inline Color Blend(const Color& a, const Color& b, float t) {
    return Lerp(a, b, t);
}
inline Quaternion Blend(const Quaternion& a, const Quaternion& b, float t) {
    return glm::slerp(a, b, t);
}
inline float Offset(float a, float b) {
    return a + b;
}
inline Vector3 Offset(const Vector3& a, const Vector3& b) {
    return a + b;
}
inline Color Offset(const Color& a, const Color& b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}
inline Quaternion Offset(const Quaternion& a, const Quaternion& b) {
    return a * b;
}

template <class T>
class ValueTween : public TweenState {
  public:
    std::function<T()> getter;
    std::function<void(T)> setter;
    T start{};
    T end{};

  protected:
    void Startup() override {
        start = getter();
        if (relative) end = Offset(start, end);
    }
    void Apply(double eased, long long) override {
        // Land exactly on the ends; blending may be off by a rounding error.
        if (eased == 1.0)
            setter(end);
        else if (eased == 0.0)
            setter(start);
        else
            setter(Blend(start, end, static_cast<float>(eased)));
    }
};

// Euler angles in degrees, blended per axis. `shortest` turns each axis the short way
// round (at most 180 degrees); otherwise the numbers are blended as given (spins).
class EulerTween : public ValueTween<Vector3> {
  public:
    bool shortest = true;

  protected:
    void Startup() override;
};

// Shakes a value around its start and returns to it exactly at the end.
class PunchTween : public ValueTween<Vector3> {
  public:
    Vector3 punch{0, 0, 0};
    int vibrato = 10;
    float elasticity = 1;

  protected:
    void Startup() override { start = getter(); }
    void Apply(double eased, long long) override;
};

// A tween with no value: delayed calls and waits.
class EmptyTween : public TweenState {
  protected:
    void Apply(double, long long) override {}
};

class SequenceState : public TweenState {
  public:
    struct Item {
        double at = 0;
        std::shared_ptr<TweenState> tween;  // or a callback
        std::function<void()> callback;
    };
    std::vector<Item> items;
    double lastAppendAt = 0;

    void Add(double at, std::shared_ptr<TweenState> tween);
    void AddCallback(double at, std::function<void()> fn);
    void Rewind() override;

  protected:
    void Apply(double eased, long long loop) override;

  private:
    void MoveTo(double p);
    void RewindItems();
    double lastPos_ = -1;
    long long lastLoop_ = 0;
};

}  // namespace tween_detail
}  // namespace kiln
