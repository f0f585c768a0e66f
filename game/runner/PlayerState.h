#pragma once
#include "game/runner/TriggerType.h"

namespace meltrun {

// What the runner is doing: running the track, or pushing a tool through a cut block.
enum class PlayerState { Run = 0, Cut = 1 };

}  // namespace meltrun
