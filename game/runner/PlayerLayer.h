#pragma once
// The layer named "Player": the bodies of the player's characters (the runner, the free
// mode's walker). Signs and other props react to colliders on it. Scenes name their layers
// (assets/Scenes/PhysicsLayers.json); the number is also what the templates put on those
// bodies.
#include "kiln/core/LayerNames.h"

namespace meltrun {

inline constexpr int kPlayerLayer = 9;

// The layer named "Player", or kPlayerLayer while no scene has named it.
inline int PlayerLayer() {
    const int named = kiln::LayerNames::NameToLayer("Player");
    return named >= 0 ? named : kPlayerLayer;
}

}  // namespace meltrun
