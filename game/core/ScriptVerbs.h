#pragma once

namespace meltrun {

// Adds the game's verbs to input scripts:
//   <frame> click <PanelClass>/<child path>
// presses on that frame and releases on the next at the centre of the UI element, through
// the normal input path (so the UI's own hit test decides what receives it).
void RegisterGameScriptVerbs();

}  // namespace meltrun
