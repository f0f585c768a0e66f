/*
 * Shows why saving fails, cut to banner length, until the player closes it.
 */
#include "game/ui/SaveNoticePanel.h"

#include "game/ui/UIRoot.h"
#include "kiln/ui/Button.h"
#include "kiln/ui/Text.h"

namespace meltrun {

namespace {
// Long paths would run off the banner; the whole reason is in the log.
constexpr size_t kMaxReasonLength = 120;
}  // namespace

void SaveNoticePanel::Awake() {
    Reason = FindWidget<kiln::ui::Text>("Root/Reason");
    CloseBtn = FindWidget<kiln::ui::Button>("Root/Close");
}

void SaveNoticePanel::Init() {
    BasePanel::Init();
    if (CloseBtn) closeListener_ = CloseBtn->onClick.AddListener([this] { CloseBtnCB(); });
}

void SaveNoticePanel::Close() {
    // Zero means no listener is held, so a second Close removes nothing.
    if (CloseBtn && closeListener_) CloseBtn->onClick.RemoveListener(closeListener_);
    closeListener_ = 0;
}

void SaveNoticePanel::CloseBtnCB() {
    if (UIRoot* root = UIRoot::Inst()) root->Close<SaveNoticePanel>();
}

void SaveNoticePanel::SetReason(const std::string& reason) {
    if (!Reason) return;
    // The limit counts bytes and includes the dots: 120 stay whole, while 121 become 117 plus
    // "...", again 120.
    Reason->SetText(reason.size() <= kMaxReasonLength
                        ? reason
                        : reason.substr(0, kMaxReasonLength - 3) + "...");
}

}  // namespace meltrun
