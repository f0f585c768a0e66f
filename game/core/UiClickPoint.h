#pragma once
// Where a person would tap to press a UI element: the screen centre of
// "<PanelClass>/<child path>" in an open panel. Input scripts ("click") and the bot use it,
// then press there through the normal input path.
#include <string>

#include "kiln/core/Math.h"

namespace meltrun {

// True with `out` set to the element's screen point; false with `why` saying what is missing
// (no UI root, no such open panel, no such element).
bool FindUiClickPoint(const std::string& target, kiln::Vector2& out, std::string& why);

}  // namespace meltrun
