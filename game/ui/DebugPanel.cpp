/*
 * Turns typed text into money for the current world. UIRoot opens the panel, Init ties the two
 * buttons to their callbacks, and Add passes the field's text through GetNum to
 * MainPanel::SetMoney, which changes the balance and its counter. Listeners live in listeners_
 * until Close drops them.
 */
#include "game/ui/DebugPanel.h"

#include <charconv>
#include <cmath>

#include "game/ui/MainPanel.h"
#include "game/ui/UIRoot.h"
#include "kiln/core/Log.h"
#include "kiln/ui/Button.h"
#include "kiln/ui/InputField.h"

namespace meltrun {

float DebugPanel::GetNum(const kiln::ui::InputField* inputField) {
    return inputField ? GetNum(inputField->text()) : 0.0f;
}

float DebugPanel::GetNum(const std::string& text) {
    if (text.empty()) return 0;
    // from_chars reads '.' whatever the locale and takes no leading '+'.
    const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
    const char* end = text.data() + text.size();
    float value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    // The whole text must be a number: "12.5" passes, "12abc" stops early and gives 0. The finite
    // test is needed as well, because from_chars accepts "inf" and "nan".
    if (error != std::errc() || stop != end || !std::isfinite(value)) {
        kiln::Log::Warning("DebugPanel: \"", text, "\" is not an amount of money");
        return 0;
    }
    return std::fabs(value);
}

void DebugPanel::Awake() {
    CloseBtn = FindWidget<kiln::ui::Button>("Close");
    AddBtn = FindWidget<kiln::ui::Button>("Root/Add");
    Money = FindWidget<kiln::ui::InputField>("Root/Money/InputField");
}

void DebugPanel::Init() {
    BasePanel::Init();
    listeners_.Add(CloseBtn, [this] { CloseBtnCB(); });
    listeners_.Add(AddBtn, [this] { AddBtnCB(); });
}

void DebugPanel::Close() {
    listeners_.RemoveAll();
}

void DebugPanel::CloseBtnCB() {
    if (UIRoot* root = UIRoot::Inst()) root->Close<DebugPanel>();
}

void DebugPanel::AddBtnCB() {
    UIRoot* root = UIRoot::Inst();
    MainPanel* main = root ? root->Get<MainPanel>() : nullptr;
    if (!main) {
        kiln::Log::Warning("DebugPanel: no main panel to add money to");
        return;
    }
    // SetMoney adds its argument to the balance, so 0 from a rejected text leaves the amount as it
    // was.
    main->SetMoney(GetNum(Money.get()));
}

}  // namespace meltrun
