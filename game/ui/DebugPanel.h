#pragma once
// A developer panel: adds the typed amount of money (its absolute value) to the current
// world. Opened from the settings panel's Debug button.
#include <string>

#include "game/ui/BasePanel.h"
#include "game/ui/ButtonListeners.h"
#include "kiln/core/Handle.h"

namespace kiln::ui {
class Button;
class InputField;
}  // namespace kiln::ui

namespace meltrun {

class DebugPanel : public BasePanel {
  public:
    static constexpr const char* kClassName = "DebugPanel";

    kiln::Handle<kiln::ui::Button> CloseBtn;   // "Close"
    kiln::Handle<kiln::ui::Button> AddBtn;     // "Root/Add"
    kiln::Handle<kiln::ui::InputField> Money;  // "Root/Money/InputField"

    // The field's number, made positive; 0 for an empty field, and 0 (logged) for text that
    // is not a finite number.
    static float GetNum(const kiln::ui::InputField* inputField);
    static float GetNum(const std::string& text);

    void Init() override;
    void Close() override;
    void CloseBtnCB() override;
    void AddBtnCB();

  protected:
    void Awake() override;

  private:
    ButtonListeners listeners_;
};

}  // namespace meltrun
