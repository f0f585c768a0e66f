#pragma once
// The free-mode scenes "Play1" ... "Play7" and the way into them.
#include <string>

namespace meltrun {

inline constexpr int kFreeSceneCount = 7;

// "Play" followed by index + 1 (index 0 is "Play1").
std::string FreeSceneName(int index);

// Leaves the runner level for `scene`: loading panel up, pending delayed actions stopped,
// records saved, the main panel's top bar, bottom and level label put away (the panel
// itself stays open), the scene loaded, the loading panel closing a second later.
void LeaveForScene(const std::string& scene);

// LeaveForScene for the free-mode scene of `index`. An index without a scene is reported
// and nothing changes, so the player stays where they were with every button in place.
void EnterPlayScene(int index);

}  // namespace meltrun
