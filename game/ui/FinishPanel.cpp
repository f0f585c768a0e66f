/*
 * Holds the level reward while the player buys upgrades, then hands it to the win panel. Init
 * gives both cards the addresses of fields in the current world's record. SetMoney stores the
 * reward without paying it; GetBtnCB passes it on or, if no win panel can be opened, pays it here
 * and moves to the next level.
 */
#include "game/ui/FinishPanel.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "game/data/DataContral.h"
#include "game/ui/BaseItemCom.h"
#include "game/ui/LevelRestart.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIRoot.h"
#include "game/ui/WinPanel.h"
#include "kiln/ui/Button.h"

namespace meltrun {

void FinishPanel::Awake() {
    GetBtn = FindWidget<kiln::ui::Button>("Root/Get");
    Length = FindWidget<BaseItemCom>("Root/Length");
    Income = FindWidget<BaseItemCom>("Root/Income");
}

void FinishPanel::Init() {
    BasePanel::Init();
    if (GetBtn) getListener_ = GetBtn->onClick.AddListener([this] { GetBtnCB(); });
    if (WorldModel* world = DataContral::CurrentWorld()) {
        if (Length) Length->Init(&world->Length);
        if (Income) Income->Init(&world->Income);
    }
}

void FinishPanel::Close() {
    if (GetBtn && getListener_) GetBtn->onClick.RemoveListener(getListener_);
    getListener_ = 0;
}

void FinishPanel::CloseBtnCB() {
    if (UIRoot* root = UIRoot::Inst()) root->Close<FinishPanel>();
}

void FinishPanel::Report(nlohmann::json& out) const {
    out["Money"] = Money;
    out["cards"] = {{"Length", Length ? Length->Report() : nlohmann::json(nullptr)},
                    {"Income", Income ? Income->Report() : nlohmann::json(nullptr)}};
}

void FinishPanel::SetMoney(float money) {
    // 12.9 becomes 12 and -3.7 becomes -3.
    Money = std::trunc(money);
}

void FinishPanel::GetBtnCB() {
    UIRoot* root = UIRoot::Inst();
    if (!root) return;
    if (WinPanel* win = root->Add<WinPanel>()) {
        // The amount is handed over before this panel closes, while Money is still certain to
        // exist.
        win->SetMoney(Money);
        CloseBtnCB();
        return;
    }
    // Without the win panel (its template is broken: logged) the reward is paid as it is
    // and the next level comes, rather than leaving the player stuck here.
    if (GetBtn) GetBtn->SetInteractable(false);
    // Payment comes before GoToNextLevel, which saves the records: the other order would leave the
    // reward out of that save.
    MainPanel::Pay(Money);
    GoToNextLevel();
    CloseBtnCB();
}

}  // namespace meltrun
