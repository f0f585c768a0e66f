#pragma once
// The layer named "Player": the bodies of the player's characters (the runner, the free
// mode's walker). Signs and other props react to colliders on it. kiln layers are plain
// numbers, so the game keeps its layer names in headers like this one and UILayer.h.
namespace meltrun {

inline constexpr int kPlayerLayer = 9;

}  // namespace meltrun
