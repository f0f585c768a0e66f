#pragma once
// Leaving the level from a result panel: the loading panel goes up, pending delayed actions
// stop, the main panel closes, the records are saved and "LoadScene" brings the play scene
// back (with the next map when the level counter was raised). The loading panel closes
// itself one second later.
namespace meltrun {

void ReloadLevel();

}  // namespace meltrun
