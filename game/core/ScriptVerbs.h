#pragma once

namespace meltrun {

// Adds the game's verbs to input scripts:
//   <frame> click <PanelClass>/<child path>
// presses on that frame and releases on the next at the centre of the UI element, through
// the normal input path (so the UI's own hit test decides what receives it);
//   <frame> focus lost|gained
// the application going to the background and coming back, as the platform reports it;
//   <frame> scene <name>
// loads that scene (a run can start in a free-mode area or any other scene);
//   <frame> offers <levels passed>
// opens the unlock offers due after that many levels passed.
void RegisterGameScriptVerbs();

}  // namespace meltrun
