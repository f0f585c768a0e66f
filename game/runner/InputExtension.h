#pragma once
// Is a screen point over a UI element?
#include <string>

#include "kiln/core/Math.h"
#include "kiln/input/InputTypes.h"

namespace meltrun {

class InputExtension {
  public:
    static bool IsRaycastUI(const kiln::Touch& touch, const std::string& filter = "");
    static bool IsMouseRaycastUI(const std::string& filter = "");
    // True when the top UI element under `position` blocks it: its name does not start
    // with `filterPrefix` (so an empty prefix never blocks).
    static bool Raycast(const kiln::Vector2& position, const std::string& filterPrefix);
};

}  // namespace meltrun
