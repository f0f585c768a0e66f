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
    // True when the first thing under `position` is a UI element that blocks it: its name
    // does not start with `filterPrefix` (so an empty prefix never blocks). A first hit from
    // a scene raycaster never blocks.
    static bool Raycast(const kiln::Vector2& position, const std::string& filterPrefix);
};

}  // namespace meltrun
