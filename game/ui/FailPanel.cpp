/*
 * Both buttons leave through GetBtnCB, which queues one reload of the level. The advert path
 * raises the level counter first, so the same reload brings the next map instead of this one. The
 * flags leaving_ and adRequested_ are only ever set, so a second tap on either button has no
 * effect.
 */
#include "game/ui/FailPanel.h"

#include <nlohmann/json.hpp>

#include "game/core/ToolManager.h"
#include "game/ui/ADButton.h"
#include "game/ui/LevelRestart.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIRoot.h"
#include "kiln/ui/Button.h"
#include "kiln/ui/Text.h"

namespace meltrun {

void FailPanel::Awake() {
    Get = FindWidget<kiln::ui::Button>("Root/Get");
    Num = FindWidget<kiln::ui::Text>("Root/Money/Num");
    ADButton = FindWidget<kiln::ui::Button>("Root/ADButton");
}

void FailPanel::Init() {
    BasePanel::Init();
    if (Get) getListener_ = Get->onClick.AddListener([this] { GetBtnCB(); });
    // The main panel's money bar is lifted to its raised sort order, and its settings button is
    // hidden.
    if (UIRoot* root = UIRoot::Inst())
        if (MainPanel* main = root->Get<MainPanel>()) main->ShowTop();
    if (ADButton) adListener_ = ADButton->onClick.AddListener([this] { ADButtonCB(); });
}

void FailPanel::Close() {
    if (Get && getListener_) Get->onClick.RemoveListener(getListener_);
    if (ADButton && adListener_) ADButton->onClick.RemoveListener(adListener_);
    getListener_ = adListener_ = 0;
}

void FailPanel::Report(nlohmann::json& out) const {
    out["Money"] = Money;
    out["leaving"] = leaving_;
    out["advertRequested"] = adRequested_;
}

void FailPanel::SetMoney(float money) {
    Money = money;
    if (Num) Num->SetText(UIRoot::GetNumStr(money, 0));
}

void FailPanel::GetBtnCB() {
    if (leaving_) return;
    leaving_ = true;
    if (Get) Get->SetInteractable(false);
    ToolManager* tools = ToolManager::inst();
    if (!tools) return;
    // The action captures nothing and finds the panel again through UIRoot, so it does not rely on
    // this object when it runs.
    tools->DoAction([] {
        ReloadLevel();
        if (UIRoot* root = UIRoot::Inst()) root->Close<FailPanel>();
    });
}

void FailPanel::ADButtonCB() {
    if (leaving_ || adRequested_) return;
    auto* button = ADButton ? ADButton->gameObject()->GetComponent<meltrun::ADButton>() : nullptr;
    if (!button) {
        kiln::Log::Error("FailPanel: \"Root/ADButton\" has no ADButton component");
        return;
    }
    adRequested_ = true;
    kiln::Handle<FailPanel> self(this);
    button->ShowRewardAD(kSkipPlacement, [self](bool t) {
        // The level counts as skipped even if the panel has gone meanwhile; only leaving needs the
        // panel. AdvanceLevel comes first because the reload picks the map from the counter.
        if (t) AdvanceLevel();
        if (self) self->GetBtnCB();
    });
}

}  // namespace meltrun
