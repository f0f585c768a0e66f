#pragma once
// The screen after a lost run: the amount given (nothing is paid) and a Get button that
// plays the same level again.
#include "game/ui/BasePanel.h"
#include "kiln/core/Handle.h"

namespace kiln::ui {
class Button;
class Text;
}  // namespace kiln::ui

namespace meltrun {

class FailPanel : public BasePanel {
  public:
    static constexpr const char* kClassName = "FailPanel";

    kiln::Handle<kiln::ui::Button> Get;  // "Root/Get"
    kiln::Handle<kiln::ui::Text> Num;    // "Root/Money/Num"
    float Money = 0;

    void Init() override;
    void Close() override;
    void SetMoney(float money);
    void GetBtnCB();

  protected:
    void Awake() override;

  private:
    int getListener_ = 0;
};

}  // namespace meltrun
