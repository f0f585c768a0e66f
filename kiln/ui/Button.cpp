/*
 * Sends pointer clicks and submits through Press, so both obey the same interactable check.
 */
#include "kiln/ui/Button.h"

namespace kiln::ui {

bool Button::Press() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

void Button::OnSubmit(BaseEventData&) {
    Press();
}

}  // namespace kiln::ui
