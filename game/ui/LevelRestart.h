#pragma once
// Leaving the level from a result panel.
namespace meltrun {

// The loading panel goes up, pending delayed actions stop, the main panel closes (landing
// any burst still in flight), the records are saved and "LoadScene" brings the play scene
// back (with the next map when the level counter was raised). The loading panel closes
// itself one second later.
void ReloadLevel();

// The level is passed: the counter goes up, the analytics line "level:<n>" is written, and
// ReloadLevel brings the next map (the save there holds the new level and the payout).
void GoToNextLevel();

// Raises the level counter, saves and writes "level:<n>" (a won run or a skipped level).
void AdvanceLevel();

}  // namespace meltrun
