#pragma once
// The player's door to the bot (AutoPlayer.h), kept apart so that the player's own
// RunPlayer() function and the runner class never meet in one file.

namespace kiln {
class World;
}

namespace meltrun {

// Lets the bot play in `world` (from the next frame on).
void EnableAutoPlay(kiln::World& world);

}  // namespace meltrun
