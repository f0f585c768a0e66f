#pragma once
// The contract between flamethrowers and what they melt.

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

}  // namespace meltrun
