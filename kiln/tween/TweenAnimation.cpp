/*
 * Plays one tween on the component's own transform, built from its fields. Enabling leads to
 * Restart, which replaces the previous tween, and disabling kills it, so reuse starts afresh.
 */
#include "kiln/tween/TweenAnimation.h"

#include "kiln/core/Transform.h"
#include "kiln/tween/Tweens.h"

namespace kiln {

void TweenAnimation::Restart() {
    // Otherwise the old tween would keep writing to the transform alongside the new one.
    tween_.Kill();
    Transform* t = transform();
    switch (kind) {
        case TweenAnimationKind::LocalRotate:
            t->SetLocalEulerAngles(from);
            // The angles are blended as given, so a swing from -30 to 30 passes through 0.
            tween_ = tween::DOLocalRotate(t, to, duration, tween::RotateMode::FastBeyond360);
            break;
        case TweenAnimationKind::LocalMove:
            t->SetLocalPosition(from);
            tween_ = tween::DOLocalMove(t, to, duration);
            break;
        case TweenAnimationKind::Scale:
            t->SetLocalScale(from);
            tween_ = tween::DOScale(t, to, duration);
            break;
    }
    // These must be set here, since they are refused once the tween has started.
    tween_.SetEase(ease).SetDelay(delay).SetLoops(loops, loopType).SetUnscaledTime(unscaledTime);
}

void TweenAnimation::Pause() {
    tween_.Pause();
}

void TweenAnimation::Play() {
    // A paused tween resumes; a finished or killed one starts over.
    if (tween_.IsActive()) {
        tween_.Play();
    } else {
        Restart();
    }
}

void TweenAnimation::OnEnable() {
    if (autoPlay) Restart();
}

void TweenAnimation::OnDisable() {
    tween_.Kill();
}

}  // namespace kiln
