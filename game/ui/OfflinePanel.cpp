/*
 * Turns time away into money and pays it out at most once. SetTime must run before a button can
 * pay anything, as it works out the amount that both buttons use. Close pays that amount and the
 * advert button pays it once or twice over, both through Pay, whose paid_ flag lets only the first
 * call count.
 */
#include "game/ui/OfflinePanel.h"

#include <algorithm>

#include "game/core/GameContral.h"
#include "game/ui/ADButton.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIRoot.h"
#include "kiln/ui/Button.h"
#include "kiln/ui/Text.h"

namespace meltrun {

double OfflinePanel::Earnings(double minutes, double earningSpeed) {
    // At speed 50, 10 minutes earn 10 * 0.08 * 50 = 40, and 300 minutes count as 120 and earn 480.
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
    if (Money) Money->SetText(amount);
    if (CloseTxt) CloseTxt->SetText("get only $" + amount);
}

void OfflinePanel::CloseBtnCB() {
    Pay(money);
}

void OfflinePanel::ADButtonCB() {
    // adShowing_ is not cleared here, so one advert is asked for per panel. Close still works
    // meanwhile; paid_ then turns the advert's answer into a no-op.
    if (paid_ || adShowing_) return;
    auto* ad = ADButton ? ADButton->gameObject()->GetComponent<meltrun::ADButton>() : nullptr;
    if (!ad) {
        kiln::Log::Error(name(),
                         ": \"ADButton\" has no ADButton component; the single reward is paid");
        Pay(money);
        return;
    }
    adShowing_ = true;
    // The answer can come after the panel is gone, so the callback holds a handle and checks it.
    kiln::Handle<OfflinePanel> self(this);
    ad->ShowRewardAD(kAdPlacement, [self](bool t) {
        if (self) self->Pay(t ? self->money * 2 : self->money);
    });
}

void OfflinePanel::Pay(double amount) {
    if (paid_) return;
    paid_ = true;
    UIRoot* root = UIRoot::Inst();
    if (!root) return;
    if (MainPanel* main = root->Get<MainPanel>()) {
        // The coins fly from the button the player pressed to the money counter.
        const kiln::Vector3 from =
            CloseBtn ? CloseBtn->transform()->position() : transform()->position();
        // The main panel adds the amount when the burst lands, so this panel can close at once.
        main->CreateObjEffect(from, amount, main->CoinIconTra.get(), false);
    } else if (amount > 0) {
        kiln::Log::Error("OfflinePanel: no main panel to pay ", amount, " into");
    }
    root->Close<OfflinePanel>();
}

}  // namespace meltrun
