#pragma once
// A button that acts the moment it is pressed instead of on release, for controls that must
// feel instant. One press runs the listeners once: the click that completes the same press
// does not run them again, and a button that is not interactable does nothing.
#include "kiln/ui/Button.h"

namespace meltrun {

class CustomButton : public kiln::ui::Button {
  public:
    // The fields a template may set (the base's own list is private to the engine's UI).
    template <class Table>
    static void DeclareFields(Table& f) {
        f.Add("transition", &Selectable::transition)
            .Add("targetGraphic", &Selectable::targetGraphic);
    }

    void OnPointerDown(kiln::ui::PointerEventData& eventData) override;
    void OnPointerClick(kiln::ui::PointerEventData& eventData) override;

  private:
    bool firedOnPress_ = false;
};

}  // namespace meltrun
