#pragma once
// A banner across the top of the screen telling the player that progress is not being saved
// (the save folder is unusable, another copy of the game holds it, or a write failed). It
// does not block play; "Root/Close" hides it. GameSupport opens it when saving fails.
#include <string>

#include "game/ui/BasePanel.h"
#include "kiln/core/Handle.h"

namespace kiln::ui {
class Button;
class Text;
}  // namespace kiln::ui

namespace meltrun {

class SaveNoticePanel : public BasePanel {
  public:
    static constexpr const char* kClassName = "SaveNoticePanel";

    kiln::Handle<kiln::ui::Text> Reason;      // "Root/Reason"
    kiln::Handle<kiln::ui::Button> CloseBtn;  // "Root/Close"

    void Init() override;
    void Close() override;
    void CloseBtnCB() override;
    // The technical reason, shortened for the banner.
    void SetReason(const std::string& reason);

  protected:
    void Awake() override;

  private:
    int closeListener_ = 0;
};

}  // namespace meltrun
