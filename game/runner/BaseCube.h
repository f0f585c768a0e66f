#pragma once
// One small cube of a cut block. A cutting tool touching it wears its hit points down
// (one hurt routine per cube: a second tool replaces the first's); below zero it bursts in
// its palette colour, leaves its Group and pays the Income item's value plus one.
#include "game/core/IEnumeratorItem.h"
#include "kiln/core/Math.h"
#include "kiln/core/World.h"
#include "kiln/routine/Routine.h"

namespace meltrun {

class BaseCube : public kiln::Component {
  public:
    static constexpr float kFullHP = 10;

    float HP = kFullHP;
    IEnumeratorItem iHurt;

    void Destroy();
    // Leaves the group and breaks, as if cut.
    void Active() { Destroy(); }
    // The palette colour under the cube's first texture coordinate (white without a texture).
    kiln::Color GetColor() const;
    // What one broken cube pays: the Income item's value plus one.
    static float Reward();

    void OnTriggerEnter(kiln::Collider* other) override;
    void OnTriggerExit(kiln::Collider* other) override;

  protected:
    void Awake() override;

  private:
    kiln::Routine IHurt(float hurt);
    bool destroyed_ = false;
};

}  // namespace meltrun
