#pragma once
// Reports the movement of fingers that began on the right half of the screen and not over
// the UI, through OnTouchPadValueChanged (pixels since the last report).
#include <string>
#include <vector>

#include "game/core/GameEvent.h"
#include "kiln/assets/ComponentRegistry.h"
#include "kiln/core/World.h"
#include "kiln/input/InputTypes.h"

namespace meltrun {

class TouchPad : public kiln::Component {
  public:
    std::string filterPrefix = "#";
    GameEvent<kiln::Vector2> OnTouchPadValueChanged;
    std::vector<kiln::Touch> fingerIds;

    static void DeclareFields(kiln::FieldTable<TouchPad>& f);

  protected:
    void Update() override;
};

}  // namespace meltrun
