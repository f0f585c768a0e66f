/*
 * Shows the progress of a free mode area and leads back to the runner level through one button.
 */
#include "game/ui/FreePanel.h"

#include <string>

#include "game/ui/LevelRestart.h"
#include "game/ui/UIRoot.h"
#include "kiln/ui/Button.h"
#include "kiln/ui/Text.h"

namespace meltrun {

void FreePanel::Awake() {
    BackBtn = FindWidget<kiln::ui::Button>("Root/Back");
    Title = FindWidget<kiln::ui::Text>("Root/Title");
    Count = FindWidget<kiln::ui::Text>("Root/Count");
}

void FreePanel::Init() {
    BasePanel::Init();
    if (BackBtn) backListener_ = BackBtn->onClick.AddListener([this] { BackBtnCB(); });
}

void FreePanel::Close() {
    if (BackBtn && backListener_) BackBtn->onClick.RemoveListener(backListener_);
    backListener_ = 0;
}

void FreePanel::Refresh(int mapIndex, int collected, int target) {
    // The index counts from 0, so index 0 reads "area 1". With 3 collected, a target of 10 gives
    // "3 / 10", and a target of 0 or less gives just "3".
    if (Title) Title->SetText("area " + std::to_string(mapIndex + 1));
    if (Count)
        Count->SetText(target > 0 ? std::to_string(collected) + " / " + std::to_string(target)
                                  : std::to_string(collected));
}

void FreePanel::BackBtnCB() {
    // ReloadLevel uses no member of this panel, so it can follow the close.
    if (UIRoot* root = UIRoot::Inst()) root->Close<FreePanel>();
    ReloadLevel();
}

}  // namespace meltrun
