#include "game/ui/FinishPanel.h"

#include <cmath>

#include "game/core/ToolManager.h"
#include "game/data/DataContral.h"
#include "game/ui/LevelRestart.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIRoot.h"
#include "kiln/ui/Button.h"
#include "kiln/ui/Text.h"

namespace meltrun {

void FinishPanel::Awake() {
    GetBtn = FindWidget<kiln::ui::Button>("Root/Get");
    Num = FindWidget<kiln::ui::Text>("Root/Money/Num");
}

void FinishPanel::Init() {
    BasePanel::Init();
    if (GetBtn) getListener_ = GetBtn->onClick.AddListener([this] { GetBtnCB(); });
}

void FinishPanel::Close() {
    if (GetBtn && getListener_) GetBtn->onClick.RemoveListener(getListener_);
    getListener_ = 0;
}

void FinishPanel::CloseBtnCB() {
    if (UIRoot* root = UIRoot::Inst()) root->Close<FinishPanel>();
}

void FinishPanel::SetMoney(float money) {
    Money = std::trunc(money);
    if (Num) Num->text = UIRoot::GetNumStr(Money, 0);
}

void FinishPanel::GetBtnCB() {
    // One payout per win: the button goes dead at the first press.
    if (GetBtn) GetBtn->SetInteractable(false);
    if (UIRoot* root = UIRoot::Inst())
        if (MainPanel* main = root->Get<MainPanel>()) main->SetMoney(Money);
    DataContral::PassLevel();
    ToolManager* tools = ToolManager::inst();
    if (!tools) return;
    tools->DoAction([] {
        ReloadLevel();
        if (UIRoot* root = UIRoot::Inst()) root->Close<FinishPanel>();
    });
}

}  // namespace meltrun
