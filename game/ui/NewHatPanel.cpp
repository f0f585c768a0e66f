/*
 * Offers one hat and grants it only when a rewarded advert reports success. The plain Init hooks
 * up the buttons; the two-argument Init picks the icon and stores the opener's callback. Declining
 * and the advert's answer both go through CloseBtnCB, which asks UIRoot to close the panel, while
 * Close drops the listeners and runs the callback.
 */
#include "game/ui/NewHatPanel.h"

#include "game/core/ToolManager.h"
#include "game/data/DataContral.h"
#include "game/ui/ADButton.h"
#include "game/ui/UIRoot.h"
#include "kiln/ui/Button.h"
#include "kiln/ui/Image.h"

namespace meltrun {

void NewHatPanel::Awake() {
    IconsImg = FindWidget<kiln::ui::Image>("Root/Icons");
    ADButtonBtn = FindWidget<kiln::ui::Button>("Root/ADButton");
    LoseBtn = FindWidget<kiln::ui::Button>("Root/Lose");
}

void NewHatPanel::Init() {
    BasePanel::Init();
    if (ADButtonBtn) adListener_ = ADButtonBtn->onClick.AddListener([this] { UnlockByAD(); });
    if (LoseBtn) loseListener_ = LoseBtn->onClick.AddListener([this] { CloseBtnCB(); });
}

void NewHatPanel::Init(int index, std::function<void()> action) {
    CloseCB = std::move(action);
    SelectIndex = index;
    if (IconsImg) ToolManager::SetAllChildActiveState(IconsImg->transform(), false, {index});
}

void NewHatPanel::UnlockByAD() {
    auto* ad = ADButtonBtn ? ADButtonBtn->gameObject()->GetComponent<ADButton>() : nullptr;
    if (!ad) {
        kiln::Log::Error("NewHatPanel: \"Root/ADButton\" has no ADButton; the hat stays locked");
        CloseBtnCB();
        return;
    }
    // The advert answers later, when the panel may already be gone. The handle then tests false
    // and the answer is dropped, where a captured raw pointer would dangle.
    kiln::Handle<NewHatPanel> self(this);
    ad->ShowRewardAD(kAdPlacement, [self](bool earned) {
        if (!self) return;
        if (earned) {
            if (WorldModel* world = DataContral::CurrentWorld())
                world->UnlockHat(self->SelectIndex);
        }
        self->CloseBtnCB();
    });
}

void NewHatPanel::CloseBtnCB() {
    if (UIRoot* root = UIRoot::Inst()) root->Close<NewHatPanel>();
}

void NewHatPanel::Close() {
    if (ADButtonBtn && adListener_) ADButtonBtn->onClick.RemoveListener(adListener_);
    if (LoseBtn && loseListener_) LoseBtn->onClick.RemoveListener(loseListener_);
    adListener_ = loseListener_ = 0;
    // Taken out first: the opener may open another panel from it.
    if (std::function<void()> cb = std::move(CloseCB)) {
        // A moved-from std::function has an unspecified content, so it is emptied by hand; a
        // second Close then has nobody left to call.
        CloseCB = nullptr;
        cb();
    }
}

}  // namespace meltrun
