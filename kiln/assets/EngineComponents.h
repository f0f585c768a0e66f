#pragma once
// Registers every engine component type for prefabs in one call: audio, UI, render,
// physics and tweens. Idempotent; a game calls it once at start-up before registering its own
// types.
namespace kiln {

void RegisterEngineComponents();

}  // namespace kiln
