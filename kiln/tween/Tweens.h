#pragma once
// Making tweens. Every function returns a playing Tween handle (see Tween.h for the chained
// settings); transform tweens target their Transform, so they end quietly if it is destroyed
// and Kill(transform) / Complete(transform) find them.
//
//   To(getter, setter, end, seconds)          a float, Vector3 or Color through accessors
//   To(owner, &field, end, seconds)           a float field of a component, targeting it
//   DOMove / DOMoveX|Y|Z                       world position, or one axis of it
//   DOLocalMove / DOLocalMoveX|Y|Z             local position, or one axis of it
//   DORotate(euler | quaternion)               world rotation, the short way round
//   DOLocalRotate(euler, mode)                 local Euler angles, blended per axis
//   DOLocalRotateQuaternion                    local rotation, the short way round
//   DOScale(vector | uniform) / DOScaleX|Y|Z   local scale, or one axis of it
//   DOPunchScale / DOPunchPosition             a shake around the current value, back to it
//   DOColor / DOFade                           a Color, or only its alpha, through accessors
//   DelayedCall(seconds, fn)                   fn after a delay, as a tween
//   NewSequence()                              an empty Sequence
//
// Getter/setter tweens have no target: give them one with SetTarget(component) when the
// setter reaches into an object that may be destroyed first.
//
// Kill, Complete, Pause, Play and IsTweening act on the tweens of the current world whose
// target is exactly `target` (a sequence's tweens are reached through the sequence).
#include <functional>

#include "kiln/core/Math.h"
#include "kiln/tween/Tween.h"

namespace kiln {

class Component;
class Transform;
class World;

namespace tween {

enum class RotateMode {
    Fast,           // each axis turns at most 180 degrees, the short way
    FastBeyond360,  // the angles are blended as given: 0 -> 720 spins twice
};

Tween To(std::function<float()> getter, std::function<void(float)> setter, float end,
         double seconds);
Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
         double seconds);
Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
         double seconds);
// A float that lives in `owner` (one of its fields). The tween targets the owner, so it ends
// quietly when the owner is destroyed and never touches the field after; it costs no heap
// beyond the pooled tween state. Keep the owner as its target.
Tween To(Component* owner, float* field, float end, double seconds);

Tween DOMove(Transform* t, Vector3 end, double seconds);
Tween DOMoveX(Transform* t, float end, double seconds);
Tween DOMoveY(Transform* t, float end, double seconds);
Tween DOMoveZ(Transform* t, float end, double seconds);
Tween DOLocalMove(Transform* t, Vector3 end, double seconds);
Tween DOLocalMoveX(Transform* t, float end, double seconds);
Tween DOLocalMoveY(Transform* t, float end, double seconds);
Tween DOLocalMoveZ(Transform* t, float end, double seconds);

Tween DORotate(Transform* t, Vector3 eulerDegrees, double seconds);
Tween DORotate(Transform* t, Quaternion end, double seconds);
Tween DOLocalRotate(Transform* t, Vector3 eulerDegrees, double seconds,
                    RotateMode mode = RotateMode::Fast);
Tween DOLocalRotateQuaternion(Transform* t, Quaternion end, double seconds);

Tween DOScale(Transform* t, Vector3 end, double seconds);
Tween DOScale(Transform* t, float uniform, double seconds);
Tween DOScaleX(Transform* t, float end, double seconds);
Tween DOScaleY(Transform* t, float end, double seconds);
Tween DOScaleZ(Transform* t, float end, double seconds);

// Swings the local scale (position) towards start + punch and back, `vibrato` times, with
// the swing fading out; `elasticity` (0..1) is how far it swings past the start the other
// way. Ends exactly on the start value.
Tween DOPunchScale(Transform* t, Vector3 punch, double seconds, int vibrato = 10,
                   float elasticity = 1);
Tween DOPunchPosition(Transform* t, Vector3 punch, double seconds, int vibrato = 10,
                      float elasticity = 1);

Tween DOColor(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
              double seconds);
Tween DOFade(std::function<Color()> getter, std::function<void(Color)> setter, float alpha,
             double seconds);

Tween DelayedCall(double seconds, std::function<void()> fn);
Sequence NewSequence();

size_t Kill(const void* target, bool complete = false);
size_t Kill(const Object* target, bool complete = false);
size_t Complete(const void* target);
size_t Complete(const Object* target);
size_t Pause(const void* target);
size_t Pause(const Object* target);
size_t Play(const void* target);
size_t Play(const Object* target);
bool IsTweening(const void* target);
bool IsTweening(const Object* target);
void KillAll(bool complete = false);
// Root tweens of the current world that are playing or paused.
size_t ActiveCount();

}  // namespace tween
}  // namespace kiln
