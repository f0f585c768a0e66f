#pragma once
// The hit-tester the UI root gives every panel canvas, with a settable blocking mask.
#include <cstdint>

#include "kiln/ui/GraphicRaycaster.h"

namespace meltrun {

class UIGraphicRaycaster : public kiln::ui::GraphicRaycaster {
  public:
    template <class Table>
    static void DeclareFields(Table& f) {
        f.Add("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics)
            .Add("blockingObjects", &GraphicRaycaster::blockingObjects);
    }

    // The layers whose objects stop hits.
    void SetLayerMask(uint32_t m) { blockingMask = m; }
};

}  // namespace meltrun
