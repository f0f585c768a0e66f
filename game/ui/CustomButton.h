#pragma once
// A button that acts the moment it is pressed instead of on release, for controls that must
// feel instant. One press runs the listeners once: the click that completes the same press
// does not run them again, and a button that is not interactable does nothing.
#include "kiln/ui/Button.h"

namespace meltrun {

class CustomButton : public kiln::ui::Button {
  public:
    void OnPointerDown(kiln::ui::PointerEventData& eventData) override;
    void OnPointerClick(kiln::ui::PointerEventData& eventData) override;

  private:
    bool firedOnPress_ = false;
};

}  // namespace meltrun
