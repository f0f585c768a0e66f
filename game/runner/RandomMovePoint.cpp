/*
 * Drifts the object in local space by chaining tweens: when one ends, Move draws the next target
 * and duration. Targets lie within Value of the parent's origin on each axis, not of the current
 * position.
 */
#include "game/runner/RandomMovePoint.h"

#include "kiln/core/Random.h"
#include "kiln/core/Transform.h"
#include "kiln/tween/Tweens.h"

namespace meltrun {

void RandomMovePoint::Move() {
    const float duration = kiln::Random::Range(1.0f, 2.0f);
    const float x = kiln::Random::Range(-Value, Value);
    const float y = kiln::Random::Range(-Value, Value);
    const float z = kiln::Random::Range(-Value, Value);
    kiln::Handle<RandomMovePoint> self(this);
    kiln::tween::DOLocalMove(transform(), {x, y, z}, duration)
        .SetEase(kiln::Ease::Linear)
        .OnComplete([self] {
            // The object may be gone or disabled by now; then the chain stops here.
            if (self && self->isActiveAndEnabled()) self->Move();
        });
}

void RandomMovePoint::OnDisable() {
    kiln::tween::Kill(transform());
}

void RandomMovePoint::OnDestroy() {
    kiln::tween::Kill(transform());
}

}  // namespace meltrun
