#pragma once
// The layer collision matrix as scene data: when this component wakes it applies its rules to
// its world's physics (Physics::IgnoreLayerCollision). The rules stay for the world's life;
// a later scene that carries the same component applies them again harmlessly.
//
//   {"type": "LayerCollisionRules", "fields": {
//       "ignore": [[10, 12]],       layers 10 and 12 never meet
//       "meetsOnly": [[6, 11]]}}    layer 6 meets layer 11 and no other (itself included)
//
// A rule with a layer outside 0..31 or the wrong number of entries is reported with the
// object's path and skipped; the others still apply.
#include <vector>

#include "kiln/core/Component.h"

namespace kiln {

class LayerCollisionRules : public Component {
  public:
    std::vector<std::vector<int>> ignore;     // pairs [a, b]
    std::vector<std::vector<int>> meetsOnly;  // [layer, met layer, met layer, ...]

    // Applies the rules to the current world's physics (Awake does this).
    void Apply();

  protected:
    void Awake() override { Apply(); }
};

}  // namespace kiln
