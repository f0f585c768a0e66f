#pragma once
// The new-place offer: Get goes to the scene "Play" (the free mode), Close declines.
#include "game/ui/BasePanel.h"
#include "kiln/core/Handle.h"

namespace kiln::ui {
class Button;
}

namespace meltrun {

class NewLevelPanel : public BasePanel {
  public:
    static constexpr const char* kClassName = "NewLevelPanel";

    kiln::Handle<kiln::ui::Button> GetBtn;    // "Root/Get"
    kiln::Handle<kiln::ui::Button> CloseBtn;  // "Root/Close"

    void Init() override;
    void CloseBtnCB() override;
    void Close() override;
    void GetBtnCB();

  protected:
    void Awake() override;

  private:
    int getListener_ = 0;
    int closeListener_ = 0;
};

}  // namespace meltrun
