#pragma once
// The contract between flamethrowers and what they melt.
#include <optional>

namespace kiln {
class Collider;
}

namespace meltrun {

// Offered by a flamethrower.
class IFlame {
  public:
    virtual ~IFlame() = default;
    virtual float LongPower() const = 0;  // melting power per second of contact
    virtual float OncePower() const = 0;  // power of one discrete hit
};

// Offered by everything a flame can melt.
class IMelt {
  public:
    virtual ~IMelt() = default;
    // `power` already multiplied by the step time.
    virtual void LongAttack(float power) = 0;
    virtual void OnceAttack(float power) = 0;
};

// The flame a collider belongs to: an IFlame on its object or an ancestor; null otherwise.
IFlame* FindFlame(const kiln::Collider* other);
// What one physics step of contact with `other` melts (its LongPower times the step time),
// or nothing when `other` is not part of a flame.
std::optional<float> FlameStepPower(const kiln::Collider* other);

}  // namespace meltrun
