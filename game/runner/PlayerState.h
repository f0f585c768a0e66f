#pragma once

namespace meltrun {

// What the runner is doing: running the track, or pushing a tool through a cut block.
enum class PlayerState { Run = 0, Cut = 1 };

// Which run stat a gate changes.
enum class DoorType { Power = 0, Speed = 1, Length = 2 };

}  // namespace meltrun
