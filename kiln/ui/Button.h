#pragma once
// A button: runs its onClick listeners when clicked (pointer down and up on it) or submitted,
// if interactable. Subclass and override OnPointerDown (calling Press()) for a button that
// fires on press.
#include "kiln/ui/Selectable.h"
#include "kiln/ui/UIEvent.h"

namespace kiln::ui {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
  public:
    // Serialised fields, for prefabs (defined in UIReflection.cpp).
    template <class Table>
    static void DeclareFields(Table& fields);

    UIEvent<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

  protected:
    // Runs onClick if the button is active and interactable; false otherwise.
    bool Press();
};

}  // namespace kiln::ui
