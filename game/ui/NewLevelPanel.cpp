/*
 * Offers a move to the scene "Play" and hands the actual change to LeaveForScene. Accepting works
 * only while the main panel is open; otherwise the offer just closes and the player stays. Init
 * adds the button listeners and Close takes them off again.
 */
#include "game/ui/NewLevelPanel.h"

#include "game/ui/MainPanel.h"
#include "game/ui/PlayScenes.h"
#include "game/ui/UIRoot.h"
#include "kiln/core/Log.h"
#include "kiln/ui/Button.h"

namespace meltrun {

void NewLevelPanel::Awake() {
    GetBtn = FindWidget<kiln::ui::Button>("Root/Get");
    CloseBtn = FindWidget<kiln::ui::Button>("Root/Close");
}

void NewLevelPanel::Init() {
    BasePanel::Init();
    if (CloseBtn) closeListener_ = CloseBtn->onClick.AddListener([this] { CloseBtnCB(); });
    if (GetBtn) getListener_ = GetBtn->onClick.AddListener([this] { GetBtnCB(); });
}

void NewLevelPanel::GetBtnCB() {
    UIRoot* root = UIRoot::Inst();
    if (!root) return;
    MainPanel* main = root->Get<MainPanel>();
    if (!main) {
        // Going without the main panel would leave nothing to come back by.
        kiln::Log::Error("NewLevelPanel: Get needs the main panel open; staying here");
        CloseBtnCB();
        return;
    }
    // LeaveForScene puts away parts of the main panel but does not touch this one, so it still has
    // to be closed here.
    LeaveForScene("Play");
    CloseBtnCB();
}

void NewLevelPanel::CloseBtnCB() {
    if (UIRoot* root = UIRoot::Inst()) root->Close<NewLevelPanel>();
}

void NewLevelPanel::Close() {
    if (GetBtn && getListener_) GetBtn->onClick.RemoveListener(getListener_);
    if (CloseBtn && closeListener_) CloseBtn->onClick.RemoveListener(closeListener_);
    getListener_ = closeListener_ = 0;
}

}  // namespace meltrun
