#include "game/ui/OfflinePanel.h"

#include <algorithm>

#include "game/core/GameContral.h"
#include "game/core/SDKManager.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIRoot.h"
#include "kiln/ui/Button.h"
#include "kiln/ui/Text.h"

namespace meltrun {

double OfflinePanel::Earnings(double minutes, double earningSpeed) {
    if (!(minutes >= kMinMinutes)) return 0;  // NaN earns nothing too
    return std::min(minutes, kMaxMinutes) * kRatePerMinute * earningSpeed;
}

void OfflinePanel::Awake() {
    CloseBtn = FindWidget<kiln::ui::Button>("Close");
    CloseTxt = FindWidget<kiln::ui::Text>("Close/Text");
    ADButton = FindWidget<kiln::ui::Button>("ADButton");
    Money = FindWidget<kiln::ui::Text>("Root/Money/Num");
}

void OfflinePanel::Init() {
    BasePanel::Init();
    listeners_.Add(CloseBtn, [this] { CloseBtnCB(); });
    listeners_.Add(ADButton, [this] { ADButtonCB(); });
}

void OfflinePanel::Close() {
    listeners_.RemoveAll();
}

void OfflinePanel::SetTime(float time) {
    GameContral* level = GameContral::Inst();
    money = Earnings(time, level ? level->EarningSpeed() : 0.0);
    const std::string amount = UIRoot::GetNumStr(money, 0);
    if (Money) Money->text = amount;
    if (CloseTxt) CloseTxt->text = "get only $" + amount;
}

void OfflinePanel::CloseBtnCB() {
    Pay(money);
}

void OfflinePanel::ADButtonCB() {
    if (paid_) return;
    SDKManager* sdk = SDKManager::Inst();
    if (!sdk) {
        kiln::Log::Error(
            "OfflinePanel: no SDKManager to show the advert; the single reward is paid");
        Pay(money);
        return;
    }
    if (ADButton) ADButton->SetInteractable(false);
    kiln::Handle<OfflinePanel> self(this);
    sdk->ShowRewardAD(kAdPlacement, [self](bool earned) {
        if (self) self->Pay(earned ? self->money * 2 : self->money);
    });
}

void OfflinePanel::Pay(double amount) {
    if (paid_) return;
    paid_ = true;
    if (UIRoot* root = UIRoot::Inst()) {
        if (MainPanel* main = root->Get<MainPanel>()) {
            main->SetMoney(static_cast<float>(amount));
        } else if (amount > 0) {
            kiln::Log::Error("OfflinePanel: no main panel to pay ", amount, " into");
        }
        root->Close<OfflinePanel>();
    }
}

}  // namespace meltrun
