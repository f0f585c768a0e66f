#include "game/ui/CustomButton.h"

namespace meltrun {

void CustomButton::OnPointerDown(kiln::ui::PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    firedOnPress_ = Press();
}

void CustomButton::OnPointerClick(kiln::ui::PointerEventData& eventData) {
    // The press already ran the listeners; a click without a press of ours (one sent by
    // code, say) still counts.
    if (firedOnPress_) {
        firedOnPress_ = false;
        return;
    }
    Button::OnPointerClick(eventData);
}

}  // namespace meltrun
