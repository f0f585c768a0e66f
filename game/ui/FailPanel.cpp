#include "game/ui/FailPanel.h"

#include "game/core/ToolManager.h"
#include "game/ui/LevelRestart.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIRoot.h"
#include "kiln/ui/Button.h"
#include "kiln/ui/Text.h"

namespace meltrun {

void FailPanel::Awake() {
    Get = FindWidget<kiln::ui::Button>("Root/Get");
    Num = FindWidget<kiln::ui::Text>("Root/Money/Num");
}

void FailPanel::Init() {
    BasePanel::Init();
    if (Get) getListener_ = Get->onClick.AddListener([this] { GetBtnCB(); });
    if (UIRoot* root = UIRoot::Inst())
        if (MainPanel* main = root->Get<MainPanel>()) main->ShowTop();
}

void FailPanel::Close() {
    if (Get && getListener_) Get->onClick.RemoveListener(getListener_);
    getListener_ = 0;
}

void FailPanel::SetMoney(float money) {
    Money = money;
    if (Num) Num->text = UIRoot::GetNumStr(money, 0);
}

void FailPanel::GetBtnCB() {
    if (Get) Get->SetInteractable(false);
    ToolManager* tools = ToolManager::inst();
    if (!tools) return;
    tools->DoAction([] {
        ReloadLevel();
        if (UIRoot* root = UIRoot::Inst()) root->Close<FailPanel>();
    });
}

}  // namespace meltrun
