/*
 * Turns pointer, selection and interactability changes into a tint on a target graphic. The event
 * handlers set flags and call RefreshState, which derives one state from them, picks its colour
 * and starts a fade that Update advances. Update also polls interactability, which can change
 * without a call to this object.
 */
#include "kiln/ui/Selectable.h"

#include "kiln/core/GameObject.h"
#include "kiln/core/World.h"
#include "kiln/ui/CanvasGroup.h"
#include "kiln/ui/EventSystem.h"
#include "kiln/ui/Graphic.h"

namespace kiln::ui {

namespace {
// Alpha is scaled too, and nothing is clamped here.
Color Scaled(Color c, float m) {
    return {c.r * m, c.g * m, c.b * m, c.a * m};
}
}  // namespace

void Selectable::SetInteractable(bool value) {
    if (interactable_ == value) return;
    interactable_ = value;
    if (!value) {
        // The press is dropped but pointerInside_ is kept, so a control made interactable again
        // under the pointer shows as highlighted at once.
        pointerDown_ = false;
        auto* es = world().FindService<EventSystem>();
        if (es && es->currentSelectedGameObject() == gameObject())
            es->SetSelectedGameObject(nullptr);
    }
    RefreshState();
}

bool Selectable::IsInteractable() const {
    return interactable_ && isActiveAndEnabled() && CanvasGroup::InteractableAt(gameObject());
}

// The order of the checks sets the priority. A press dragged off the control matches neither
// pointer case and falls to Selected or Normal; dragging back in shows Pressed again.
SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_ && pointerInside_) return SelectionState::Pressed;
    if (pointerInside_ && !pointerDown_) return SelectionState::Highlighted;
    if (hasSelection_) return SelectionState::Selected;
    return SelectionState::Normal;
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (!IsInteractable()) return;
    if (eventData.eventSystem) eventData.eventSystem->SetSelectedGameObject(gameObject());
    pointerDown_ = true;
    RefreshState();
}

// Does not check interactability, so a control disabled in mid-press still registers the release.
void Selectable::OnPointerUp(PointerEventData&) {
    pointerDown_ = false;
    RefreshState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    RefreshState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    RefreshState();
}

void Selectable::OnSelect(BaseEventData&) {
    hasSelection_ = true;
    RefreshState();
}

void Selectable::OnDeselect(BaseEventData&) {
    hasSelection_ = false;
    RefreshState();
}

Graphic* Selectable::Target() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return GetComponent<Graphic>();
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    // Seeded here so that the first Update does not take the starting state for a change and begin
    // a fade.
    lastInteractable_ = IsInteractable();
    RefreshState(true);
}

void Selectable::OnDisable() {
    // The flags are cleared so that the control does not come back pressed or highlighted when
    // enabled again.
    pointerDown_ = false;
    pointerInside_ = false;
    hasSelection_ = false;
    if (Graphic* g = Target(); g && transition == Transition::ColorTint) g->SetTint(Color::White());
}

void Selectable::Update() {
    // A canvas group may have changed interactability from outside.
    const bool now = IsInteractable();
    if (now != lastInteractable_) {
        lastInteractable_ = now;
        RefreshState();
    }
    // Equal times mean no fade is running. With a length of 0.1 and steps of 0.06, t is 0.6, then
    // 1.2 clamped to 1, which lands exactly on the target colour.
    if (fadeTime_ < fadeLength_) {
        fadeTime_ += static_cast<float>(world().time().unscaledDeltaTime);
        const float t = fadeLength_ > 0 ? math::Clamp01(fadeTime_ / fadeLength_) : 1.0f;
        if (Graphic* g = Target()) g->SetTint(Lerp(fadeFrom_, fadeTo_, t));
    }
}

void Selectable::RefreshState(bool instant) {
    if (transition != Transition::ColorTint) return;
    Graphic* g = Target();
    if (!g) return;
    Color target = colors.normalColor;
    switch (currentSelectionState()) {
        case SelectionState::Normal:
            target = colors.normalColor;
            break;
        case SelectionState::Highlighted:
            target = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            target = colors.pressedColor;
            break;
        case SelectionState::Selected:
            target = colors.selectedColor;
            break;
        case SelectionState::Disabled:
            target = colors.disabledColor;
            break;
    }
    target = Scaled(target, colors.colorMultiplier);
    if (instant || colors.fadeDuration <= 0) {
        g->SetTint(target);
        // Ends any running fade, which Update would otherwise write over this tint.
        fadeTime_ = fadeLength_ = 0;
        return;
    }
    // Starts from the tint shown now, so a fade interrupted halfway turns to its new colour
    // without a jump.
    fadeFrom_ = g->tint();
    fadeTo_ = target;
    fadeTime_ = 0;
    fadeLength_ = colors.fadeDuration;
}

}  // namespace kiln::ui
