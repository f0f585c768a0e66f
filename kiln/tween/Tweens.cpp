/*
 * Builds tween states and wraps them in handles: a factory finds a TweenManager, has it create the
 * state, fills in accessors, end value and duration, and returns the handle. The animated value is
 * not read here; the getter runs when the tween first passes its delay. Transform and component
 * tweens take the manager of their owner's world and set the owner as target, while accessor
 * tweens, delayed calls and sequences use the current world and start without one. A missing
 * world, owner or accessor is logged and gives an empty handle. The by-target functions forward to
 * the current world's manager and do nothing without a world.
 */
#include "kiln/tween/Tweens.h"

#include "kiln/core/Log.h"
#include "kiln/core/Transform.h"
#include "kiln/core/World.h"
#include "kiln/tween/TweenManager.h"

namespace kiln::tween {

using tween_detail::EmptyTween;
using tween_detail::EulerTween;
using tween_detail::PunchTween;
using tween_detail::SequenceState;
using tween_detail::TweenState;
using tween_detail::ValueTween;

namespace {

// For tweens with no owner to take a world from. Returns null after logging, so callers test the
// result before using it; `what` only names the calling function in the log.
TweenManager* CurrentManager(const char* what) {
    World* world = World::Current();
    if (!world) {
        Log::Error("tween::", what, ": no world");
        return nullptr;
    }
    return &world->GetService<TweenManager>();
}

// Shared by the tweens that blend from the getter's value to `end`. A null manager gives an empty
// handle without a message, because the manager lookup has already logged the cause.
template <class T>
Tween Value(TweenManager* m, std::function<T()> getter, std::function<void(T)> setter, T end,
            double seconds) {
    if (!m) return {};
    // Startup and Apply call the accessors without testing them, and calling an empty
    // std::function throws, so this is the place to refuse them.
    if (!getter || !setter) {
        Log::Error("tween: a getter/setter tween needs both accessors");
        return {};
    }
    auto s = m->Create<ValueTween<T>>();
    s->getter = std::move(getter);
    s->setter = std::move(setter);
    // Stored as given. If the tween is made relative, Startup adds the start value to it: start 3
    // and end 2 then finish at 5.
    s->end = end;
    // A negative length becomes 0, which leaves the delay as the tween's whole TotalDuration.
    s->duration = seconds < 0 ? 0 : seconds;
    return Tween(s);
}

// Uses the transform's own world, which need not be the current one. The by-target functions
// search only the current world, so they miss a tween whose transform lives elsewhere.
TweenManager* ManagerOf(Transform* t, const char* what) {
    if (!t || !t->IsAlive()) {
        Log::Error("tween::", what, ": no transform");
        return nullptr;
    }
    return &t->world().GetService<TweenManager>();
}

template <class T>
Tween OnTransform(Transform* t, const char* what, std::function<T()> getter,
                  std::function<void(T)> setter, T end, double seconds) {
    // A rejected transform comes back from ManagerOf as null and from Value as an empty handle, so
    // SetTarget below is called on empty handles too.
    Tween tw = Value<T>(ManagerOf(t, what), std::move(getter), std::move(setter), end, seconds);
    // Targets are given as the Object base pointer. Kill and its siblings convert to the same base
    // before going to void, so both sides compare one address.
    return tw.SetTarget(static_cast<const Object*>(t));
}

// One axis of a vector property, leaving the other two as they are at each step. The
// accessors are template arguments so the lambdas hold only the transform and the axis,
// small enough for std::function to keep without a heap allocation.
template <auto Get, auto Set>
Tween Axis(Transform* t, const char* what, int axis, float end, double seconds) {
    return OnTransform<float>(
        t, what, [t, axis] { return (t->*Get)()[axis]; },
        [t, axis](float v) {
            // Reading the vector again on each step lets DOMoveX and DOMoveY run together on one
            // transform. If it were captured once, each tween would keep undoing the other's axis.
            Vector3 p = (t->*Get)();
            p[axis] = v;
            (t->*Set)(p);
        },
        end, seconds);
}

// Fills a PunchTween directly, since Value creates only plain ValueTweens. There is no end value
// to set: the swing is measured from the start the getter returns. `scale` picks local scale,
// otherwise local position is swung.
Tween Punch(Transform* t, const char* what, bool scale, Vector3 punch, double seconds, int vibrato,
            float elasticity) {
    TweenManager* m = ManagerOf(t, what);
    if (!m) return {};
    auto s = m->Create<PunchTween>();
    if (scale) {
        s->getter = [t] { return t->localScale(); };
        s->setter = [t](Vector3 v) { t->SetLocalScale(v); };
    } else {
        s->getter = [t] { return t->localPosition(); };
        s->setter = [t](Vector3 v) { t->SetLocalPosition(v); };
    }
    s->punch = punch;
    s->vibrato = vibrato;
    s->elasticity = elasticity;
    s->duration = seconds < 0 ? 0 : seconds;
    return Tween(s).SetTarget(static_cast<const Object*>(t));
}

}  // namespace

Tween To(std::function<float()> getter, std::function<void(float)> setter, float end,
         double seconds) {
    return Value<float>(CurrentManager("To"), std::move(getter), std::move(setter), end, seconds);
}
Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
         double seconds) {
    return Value<Vector3>(CurrentManager("To"), std::move(getter), std::move(setter), end, seconds);
}
Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
         double seconds) {
    return Value<Color>(CurrentManager("To"), std::move(getter), std::move(setter), end, seconds);
}

// Only the owner's life is tracked, so `field` must live as long as the owner does. A pointer into
// a vector's storage, for example, could dangle after a resize while the owner is still alive.
Tween To(Component* owner, float* field, float end, double seconds) {
    if (!owner || !owner->IsAlive() || !field) {
        Log::Error("tween::To: no owner component or field");
        return {};
    }
    return Value<float>(
               &owner->world().GetService<TweenManager>(), [field] { return *field; },
               [field](float v) { *field = v; }, end, seconds)
        .SetTarget(static_cast<const Object*>(owner));
}

// ---------------------------------------------------------------- position

Tween DOMove(Transform* t, Vector3 end, double seconds) {
    // Each step writes an absolute world position, so a parent that moves meanwhile does not carry
    // the path along. DOLocalMove blends in the parent's space and does follow it.
    return OnTransform<Vector3>(
        t, "DOMove", [t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); }, end,
        seconds);
}
Tween DOMoveX(Transform* t, float end, double seconds) {
    return Axis<&Transform::position, &Transform::SetPosition>(t, "DOMoveX", 0, end, seconds);
}
Tween DOMoveY(Transform* t, float end, double seconds) {
    return Axis<&Transform::position, &Transform::SetPosition>(t, "DOMoveY", 1, end, seconds);
}
Tween DOMoveZ(Transform* t, float end, double seconds) {
    return Axis<&Transform::position, &Transform::SetPosition>(t, "DOMoveZ", 2, end, seconds);
}

Tween DOLocalMove(Transform* t, Vector3 end, double seconds) {
    return OnTransform<Vector3>(
        t, "DOLocalMove", [t] { return t->localPosition(); },
        [t](Vector3 v) { t->SetLocalPosition(v); }, end, seconds);
}
Tween DOLocalMoveX(Transform* t, float end, double seconds) {
    return Axis<&Transform::localPosition, &Transform::SetLocalPosition>(t, "DOLocalMoveX", 0, end,
                                                                         seconds);
}
Tween DOLocalMoveY(Transform* t, float end, double seconds) {
    return Axis<&Transform::localPosition, &Transform::SetLocalPosition>(t, "DOLocalMoveY", 1, end,
                                                                         seconds);
}
Tween DOLocalMoveZ(Transform* t, float end, double seconds) {
    return Axis<&Transform::localPosition, &Transform::SetLocalPosition>(t, "DOLocalMoveZ", 2, end,
                                                                         seconds);
}

// ---------------------------------------------------------------- rotation

Tween DORotate(Transform* t, Quaternion end, double seconds) {
    // Quaternions are blended with glm::slerp, which takes the shorter arc: going from 0 to 270
    // degrees about one axis turns 90 degrees backwards.
    return OnTransform<Quaternion>(
        t, "DORotate", [t] { return t->rotation(); }, [t](Quaternion q) { t->SetRotation(q); }, end,
        seconds);
}
Tween DORotate(Transform* t, Vector3 eulerDegrees, double seconds) {
    // The conversion keeps the final orientation but loses the number of turns, so 720 degrees
    // about one axis does not spin. Use DOLocalRotate with FastBeyond360 for that.
    return DORotate(t, math::Euler(eulerDegrees), seconds);
}

Tween DOLocalRotateQuaternion(Transform* t, Quaternion end, double seconds) {
    return OnTransform<Quaternion>(
        t, "DOLocalRotateQuaternion", [t] { return t->localRotation(); },
        [t](Quaternion q) { t->SetLocalRotation(q); }, end, seconds);
}

// Blends the three angles as numbers instead of quaternions, which is what makes turns beyond 180
// degrees possible.
Tween DOLocalRotate(Transform* t, Vector3 eulerDegrees, double seconds, RotateMode mode) {
    TweenManager* m = ManagerOf(t, "DOLocalRotate");
    if (!m) return {};
    auto s = m->Create<EulerTween>();
    s->getter = [t] { return t->localEulerAngles(); };
    s->setter = [t](Vector3 v) { t->SetLocalEulerAngles(v); };
    s->end = eulerDegrees;
    // From 350 to 10 degrees, Fast turns 20 degrees forwards, while FastBeyond360 runs the numbers
    // down through 340 degrees.
    s->shortest = mode == RotateMode::Fast;
    s->duration = seconds < 0 ? 0 : seconds;
    return Tween(s).SetTarget(static_cast<const Object*>(t));
}

// ---------------------------------------------------------------- scale

Tween DOScale(Transform* t, Vector3 end, double seconds) {
    return OnTransform<Vector3>(
        t, "DOScale", [t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, end,
        seconds);
}
Tween DOScale(Transform* t, float uniform, double seconds) {
    return DOScale(t, Vector3(uniform, uniform, uniform), seconds);
}
Tween DOScaleX(Transform* t, float end, double seconds) {
    return Axis<&Transform::localScale, &Transform::SetLocalScale>(t, "DOScaleX", 0, end, seconds);
}
Tween DOScaleY(Transform* t, float end, double seconds) {
    return Axis<&Transform::localScale, &Transform::SetLocalScale>(t, "DOScaleY", 1, end, seconds);
}
Tween DOScaleZ(Transform* t, float end, double seconds) {
    return Axis<&Transform::localScale, &Transform::SetLocalScale>(t, "DOScaleZ", 2, end, seconds);
}

Tween DOPunchScale(Transform* t, Vector3 punch, double seconds, int vibrato, float elasticity) {
    return Punch(t, "DOPunchScale", true, punch, seconds, vibrato, elasticity);
}
Tween DOPunchPosition(Transform* t, Vector3 punch, double seconds, int vibrato, float elasticity) {
    return Punch(t, "DOPunchPosition", false, punch, seconds, vibrato, elasticity);
}

// ---------------------------------------------------------------- colour

Tween DOColor(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
              double seconds) {
    // Behaves like the Color form of To; only the name in the log differs.
    return Value<Color>(CurrentManager("DOColor"), std::move(getter), std::move(setter), end,
                        seconds);
}

Tween DOFade(std::function<Color()> getter, std::function<void(Color)> setter, float alpha,
             double seconds) {
    // Must be tested before wrapping. The two lambdas below are never empty, so Value's own check
    // would pass and the empty accessor would be called later, while the tween runs.
    if (!getter || !setter) {
        Log::Error("tween::DOFade needs both accessors");
        return {};
    }
    std::function<float()> getAlpha = [getter] { return getter().a; };
    std::function<void(float)> setAlpha = [getter, setter](float a) {
        // Fetches the current colour on every step and replaces only its alpha, so red, green and
        // blue may be changed by something else during the fade.
        Color c = getter();
        c.a = a;
        setter(c);
    };
    return Value<float>(CurrentManager("DOFade"), std::move(getAlpha), std::move(setAlpha), alpha,
                        seconds);
}

// ---------------------------------------------------------------- others

Tween DelayedCall(double seconds, std::function<void()> fn) {
    TweenManager* m = CurrentManager("DelayedCall");
    if (!m) return {};
    auto s = m->Create<EmptyTween>();
    s->delay = seconds < 0 ? 0 : seconds;
    s->onComplete = std::move(fn);
    return Tween(s);
}

Sequence NewSequence() {
    TweenManager* m = CurrentManager("NewSequence");
    if (!m) return {};
    auto s = m->Create<SequenceState>();
    // Progress through a sequence sets the time of its items, so it has to be even. With
    // TweenState's default OutQuad, a 4 second sequence would already be at 3 seconds when 2 had
    // passed.
    s->ease = Ease::Linear;
    return Sequence(s);
}

// ---------------------------------------------------------------- by target

size_t Kill(const void* target, bool complete) {
    World* w = World::Current();
    return w ? w->GetService<TweenManager>().Kill(target, complete) : 0;
}
// A pointer to a class derived from Object prefers this overload to the void one, so the address
// is adjusted to the Object base before it is compared. The other Object overloads below exist for
// the same reason.
size_t Kill(const Object* target, bool complete) {
    return Kill(static_cast<const void*>(target), complete);
}
size_t Complete(const void* target) {
    // Completing is a kill with the complete flag set, so the result is the count that Kill
    // returns.
    return Kill(target, true);
}
size_t Complete(const Object* target) {
    return Kill(static_cast<const void*>(target), true);
}
size_t Pause(const void* target) {
    World* w = World::Current();
    return w ? w->GetService<TweenManager>().Pause(target) : 0;
}
size_t Pause(const Object* target) {
    return Pause(static_cast<const void*>(target));
}
size_t Play(const void* target) {
    World* w = World::Current();
    return w ? w->GetService<TweenManager>().Play(target) : 0;
}
size_t Play(const Object* target) {
    return Play(static_cast<const void*>(target));
}
bool IsTweening(const void* target) {
    World* w = World::Current();
    // Having no world counts as not tweening; the test on `w` also guards the service lookup.
    return w && w->GetService<TweenManager>().IsTweening(target);
}
bool IsTweening(const Object* target) {
    return IsTweening(static_cast<const void*>(target));
}
// Covers the current world only; tweens made on transforms of another world belong to that world's
// manager and carry on.
void KillAll(bool complete) {
    if (World* w = World::Current()) w->GetService<TweenManager>().KillAll(complete);
}
size_t ActiveCount() {
    World* w = World::Current();
    return w ? w->GetService<TweenManager>().activeCount() : 0;
}

}  // namespace kiln::tween
