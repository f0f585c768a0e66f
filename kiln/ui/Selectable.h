#pragma once
// Base of interactive UI elements (buttons, input fields): the interactable flag, selection,
// and the colour-tint transition of a target graphic (faded over fadeDuration seconds of
// unscaled time): pressed while held with the pointer over it, highlighted while a pointer
// hovers (a mouse; touches leave on release), selected, disabled, else normal.
//
// IsInteractable() is false when the flag is off, when a canvas group above turns
// interactable off, or when the component is not active and enabled. A non-interactable
// element still blocks raycasts through its graphic: it swallows taps without acting.
#include "kiln/core/Component.h"
#include "kiln/core/Handle.h"
#include "kiln/core/Math.h"
#include "kiln/ui/EventData.h"

namespace kiln::ui {

class Graphic;

enum class Transition { None, ColorTint };
enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
  public:
    // Serialised fields, for prefabs (defined in UIReflection.cpp).
    template <class Table>
    static void DeclareFields(Table& fields);

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    // Tinted by the transition; the Graphic on this object when left unset.
    Handle<Graphic> targetGraphic;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool value);
    bool IsInteractable() const;
    SelectionState currentSelectionState() const;

    // Pressed state and selection; override to act on press (call the base to keep them).
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

    bool isPointerDown() const { return pointerDown_; }
    bool isPointerInside() const { return pointerInside_; }
    bool hasSelection() const { return hasSelection_; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // Recomputes the state and starts the tint towards it (instantly when asked).
    void RefreshState(bool instant = false);

  private:
    Graphic* Target() const;
    bool interactable_ = true;
    bool pointerDown_ = false;
    bool pointerInside_ = false;
    bool hasSelection_ = false;
    bool lastInteractable_ = true;
    Color fadeFrom_;
    Color fadeTo_;
    float fadeTime_ = 0;
    float fadeLength_ = 0;
};

}  // namespace kiln::ui
