#pragma once
// Registers every UI component of the game (and the engine's UI types) with the component
// registry, so panel templates can name them. Call once at start-up; calling again is harmless.
namespace meltrun {

void RegisterUiComponents();

}  // namespace meltrun
