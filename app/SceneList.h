#pragma once
// The scenes the player knows, by name. The game replaces this list with its own.
#include <string>

#include "kiln/core/SceneRegistry.h"

namespace meltrun {

// Registers every scene (and the component types their prefabs use).
void RegisterPlayerScenes(kiln::SceneRegistry& scenes);
// The scene the player starts in when --scene is not given.
std::string StartSceneName();

}  // namespace meltrun
