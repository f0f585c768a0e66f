#pragma once
// Registers the level props, world-space markers, the free camera and the free mode's scene
// components with the prefab registry (idempotent).
namespace meltrun {

void RegisterPropComponents();

}  // namespace meltrun
