/*
 * Edits a UTF-8 string from the input frames the event system delivers, and shows it in a Text
 * with a caret. New text is filtered by Append and stored by Change, which refreshes the display
 * and notifies listeners. Focus follows selection: activating the field selects its object, and
 * OnSelect and OnDeselect lead back into activation and EndEdit, where focused_ stops a second
 * start or end.
 */
#include "kiln/ui/InputField.h"

#include <cmath>

#include "kiln/core/GameObject.h"
#include "kiln/core/World.h"
#include "kiln/ui/EventSystem.h"
#include "kiln/ui/Graphic.h"
#include "kiln/ui/Text.h"
#include "kiln/ui/Utf8.h"

namespace kiln::ui {

namespace {
bool Allowed(ContentType type, char32_t c, const std::u32string& sofar) {
    if (c < 0x20 || c == 0x7F) return false;  // control characters never go into the text
    switch (type) {
        case ContentType::Standard:
            return true;
        case ContentType::IntegerNumber:
            return (c >= U'0' && c <= U'9') || (c == U'-' && sofar.empty());
        case ContentType::DecimalNumber:
            return (c >= U'0' && c <= U'9') || (c == U'-' && sofar.empty()) ||
                   (c == U'.' && sofar.find(U'.') == std::u32string::npos);
        case ContentType::Alphanumeric:
            return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    }
    return false;
}
}  // namespace

// Works in code points, so the limit does not count bytes. The base counts towards the limit but
// is not filtered again. Each check sees what was kept so far: typing -1.2.3 into an empty
// DecimalNumber field gives -1.23.
std::string InputField::Append(const std::string& base, const std::string& typed) const {
    std::u32string out = DecodeUtf8(base);
    for (char32_t c : DecodeUtf8(typed)) {
        if (characterLimit > 0 && static_cast<int>(out.size()) >= characterLimit) break;
        // Handled before Allowed, which rejects everything below 0x20 and would drop line breaks
        // from multi-line fields too.
        if (c == U'\n' || c == U'\r') {
            if (lineType == LineType::MultiLineNewline) out.push_back(U'\n');
            continue;
        }
        if (c == kReplacementCharacter || !Allowed(contentType, c, out)) continue;
        out.push_back(c);
    }
    return EncodeUtf8(out);
}

void InputField::SetText(const std::string& value) {
    Change(Append("", value), true);
}

void InputField::SetTextWithoutNotify(const std::string& value) {
    Change(Append("", value), false);
}

void InputField::Change(const std::string& value, bool notify) {
    if (value == text_) return;
    text_ = value;
    RefreshDisplay();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    if (auto* es = world().FindService<EventSystem>();
        es && es->currentSelectedGameObject() != gameObject())
        es->SetSelectedGameObject(gameObject());  // OnSelect comes back here
    // Reached with focus already set when selecting the object came back through OnSelect, or on a
    // repeated click. Going on would overwrite the text that cancel restores.
    if (focused_) return;
    focused_ = true;
    originalText_ = text_;
    caretStart_ = world().time().unscaledTime;
    RefreshDisplay();
}

void InputField::DeactivateInputField() {
    EndEdit(false);
}

void InputField::EndEdit(bool submitted) {
    if (!focused_) return;
    // Cleared before the listeners run and the selection is dropped, since both can lead back
    // here; the check above then ends the second call.
    focused_ = false;
    RefreshDisplay();
    if (submitted) onSubmit.Invoke(text_);
    onEndEdit.Invoke(text_);
    auto* es = world().FindService<EventSystem>();
    if (es && es->currentSelectedGameObject() == gameObject()) es->SetSelectedGameObject(nullptr);
}

void InputField::OnPointerClick(PointerEventData&) {
    ActivateInputField();
}

void InputField::OnSubmit(BaseEventData&) {
    ActivateInputField();
}

void InputField::OnSelect(BaseEventData& eventData) {
    Selectable::OnSelect(eventData);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& eventData) {
    Selectable::OnDeselect(eventData);
    EndEdit(false);
}

void InputField::OnUpdateSelected(BaseEventData& eventData) {
    if (!focused_ || !eventData.textInput) return;
    eventData.Use();
    const TextInputFrame& in = *eventData.textInput;
    if (in.cancel) {
        // Restored before EndEdit so that onEndEdit gets the old text. Anything typed in the same
        // frame is dropped.
        Change(originalText_, true);
        EndEdit(false);
        return;
    }
    std::string value = text_;
    // Backspaces apply before the typed text, a whole code point each: ab with one backspace and a
    // typed c becomes ac.
    for (int i = 0; i < in.backspaces && !value.empty(); ++i)
        value.erase(value.size() - LastCodePointLength(value));
    value = Append(value, in.typed);
    if (in.submit && lineType == LineType::MultiLineNewline) value = Append(value, "\n");
    Change(value, true);
    if (in.submit && lineType == LineType::SingleLine) EndEdit(true);
}

void InputField::OnDisable() {
    EndEdit(false);
    Selectable::OnDisable();
}

void InputField::Update() {
    Selectable::Update();
    if (focused_) RefreshDisplay();
}

void InputField::RefreshDisplay() {
    if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty() && !focused_);
    Text* t = textComponent.get();
    if (!t) return;
    std::string shown = text_;
    if (focused_) {
        const double elapsed = world().time().unscaledTime - caretStart_;
        // At 0.85 blinks per second a cycle lasts about 1.18 s, with the caret shown for the first
        // half.
        const bool caretOn = caretBlinkRate <= 0 || std::fmod(elapsed * caretBlinkRate, 1.0) < 0.5;
        if (caretOn) shown += "|";
    }
    t->SetText(shown);
}

}  // namespace kiln::ui
