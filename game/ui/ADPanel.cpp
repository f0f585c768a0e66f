/*
 * Init hooks the Skip button and Close unhooks it, while a click only asks the RewardedAds service
 * to end the advert.
 */
#include "game/ui/ADPanel.h"

#include <cmath>

#include "kiln/services/RewardedAds.h"
#include "kiln/ui/Button.h"
#include "kiln/ui/Text.h"

namespace meltrun {

void ADPanel::Awake() {
    Count = FindWidget<kiln::ui::Text>("Root/Count");
    Skip = FindWidget<kiln::ui::Button>("Root/Close");
}

void ADPanel::Init() {
    BasePanel::Init();
    if (Skip) skipListener_ = Skip->onClick.AddListener([this] { CloseBtnCB(); });
}

void ADPanel::Close() {
    if (Skip && skipListener_) Skip->onClick.RemoveListener(skipListener_);
    skipListener_ = 0;
}

void ADPanel::SetRemaining(double seconds) {
    // Rounding up keeps a started second on screen: 4.2 shows 5, 0.1 shows 1, and 0 appears only
    // when the time is up.
    if (Count) Count->SetText("Reward in " + std::to_string(static_cast<int>(std::ceil(seconds))));
}

void ADPanel::CloseBtnCB() {
    // Closing the advert early forfeits the reward; the service then closes this panel.
    world().GetService<kiln::RewardedAds>().Close();
}

}  // namespace meltrun
