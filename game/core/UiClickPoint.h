#pragma once
// Where a person would tap to press a UI element: the screen centre of
// "<PanelClass>/<child path>" in an open panel. Input scripts ("click") and the bot use it,
// then press there through the normal input path.
#include <string>
#include <string_view>

#include "kiln/core/Math.h"

namespace meltrun {

class BasePanel;

// True with `out` set to the element's screen point; false with `why` saying what is missing
// (no UI root, no such open panel, no such element).
bool FindUiClickPoint(std::string_view target, kiln::Vector2& out, std::string& why);
// The open panel of that class ("FinishPanel"), oldest first; null when none is open.
BasePanel* FindOpenPanel(std::string_view className);

}  // namespace meltrun
