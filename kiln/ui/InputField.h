#pragma once
// A one-line (or multi-line) text entry. A click (or selection) focuses it; while focused it
// takes the typed text from the event system, backspace removes the last character, return
// submits (single line: onSubmit and onEndEdit, then it loses focus; multi-line: a new line)
// and escape restores the text it had when focused. Losing focus any other way (a tap
// elsewhere) ends the edit with onEndEdit. onValueChanged runs on every change of the text.
//
// The text shows in `textComponent` (with a caret while focused); `placeholder` shows while
// the text is empty and the field is not focused.
#include <string>

#include "kiln/core/Handle.h"
#include "kiln/ui/Selectable.h"
#include "kiln/ui/UIEvent.h"

namespace kiln::ui {

class Text;
class Graphic;

enum class LineType { SingleLine, MultiLineNewline };
enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };

class InputField : public Selectable,
                   public IPointerClickHandler,
                   public ISubmitHandler,
                   public IUpdateSelectedHandler {
  public:
    // Serialised fields, for prefabs (defined in UIReflection.cpp).
    template <class Table>
    static void DeclareFields(Table& fields);

    Handle<Text> textComponent;
    Handle<Graphic> placeholder;
    LineType lineType = LineType::SingleLine;
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;        // code points; 0 = no limit
    float caretBlinkRate = 0.85f;  // blinks per second; 0 = steady caret

    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;
    UIEvent<const std::string&> onSubmit;

    const std::string& text() const { return text_; }
    // Sets the text (filtered by content type and limit); runs onValueChanged if it changed.
    void SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnUpdateSelected(BaseEventData& eventData) override;

  protected:
    void OnDisable() override;
    void Update() override;

  private:
    // The text with `typed` appended, keeping only what the content type and limit allow.
    std::string Append(const std::string& base, const std::string& typed) const;
    void Change(const std::string& value, bool notify);
    void RefreshDisplay();
    void EndEdit(bool submitted);

    std::string text_;
    std::string originalText_;
    bool focused_ = false;
    double caretStart_ = 0;
};

}  // namespace kiln::ui
