#pragma once
// The game's scenes: "S0" (start-up), "S1" (one level), "LoadScene" (the hop between
// levels), the free-mode areas "Play1" ... "Play7" and "Play" (the current area). Each is
// built from prefabs under assets/Scenes/ (and the UI root).
#include <string>

#include "kiln/core/SceneRegistry.h"

namespace meltrun {

void RegisterGameScenes(kiln::SceneRegistry& scenes);
inline const char* kStartScene = "S0";

}  // namespace meltrun
