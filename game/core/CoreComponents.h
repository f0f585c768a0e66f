#pragma once

namespace meltrun {

// Makes the flow and pool components known to prefabs by name.
void RegisterCoreComponents();

// Everything the game's prefabs, maps and panels use: the engine's component types and
// the game's own. Call once at start-up, before any scene is built.
void RegisterGameComponents();

}  // namespace meltrun
