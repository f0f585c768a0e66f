/*
 * Finds the flame behind a collider and scales its power to one physics step: 50 per second at a
 * 0.02 s step gives 1.
 */
#include "game/runner/IFlame.h"

#include "kiln/core/Time.h"
#include "kiln/physics/Collider.h"

namespace meltrun {

IFlame* FindFlame(const kiln::Collider* other) {
    return other ? other->gameObject()->GetComponentInParent<IFlame>() : nullptr;
}

std::optional<float> FlameStepPower(const kiln::Collider* other) {
    const IFlame* flame = FindFlame(other);
    if (!flame) return std::nullopt;
    return flame->LongPower() * static_cast<float>(kiln::Time::fixedDeltaTime());
}

}  // namespace meltrun
