#pragma once
// The renderer's showcase, the player's start scene until the game has one: a lit field of
// instanced cubes, text in the world, a particle burst, a beam, and a screen-space panel
// whose button counts clicks and fills a bar.
#include <string>

#include "kiln/core/World.h"

namespace meltrun {

constexpr const char* kShowcaseScene = "Showcase";

struct ShowcaseOptions {
    int cubesPerSide = 12;  // the field is cubesPerSide^3 cubes
    bool withUi = true;
};

// Builds the scene into the current world.
void BuildShowcase(kiln::World& world, const ShowcaseOptions& options = {});

}  // namespace meltrun
