#pragma once
// The screen after a won run: the level reward and a Get button that pays it, advances the
// level and goes on to the next one.
#include "game/ui/BasePanel.h"
#include "kiln/core/Handle.h"

namespace kiln::ui {
class Button;
class Text;
}  // namespace kiln::ui

namespace meltrun {

class FinishPanel : public BasePanel {
  public:
    static constexpr const char* kClassName = "FinishPanel";

    kiln::Handle<kiln::ui::Button> GetBtn;  // "Root/Get"
    kiln::Handle<kiln::ui::Text> Num;       // "Root/Money/Num"
    // The level reward, a whole number.
    float Money = 0;

    void Init() override;
    void Close() override;
    void CloseBtnCB() override;
    // Money = `money` truncated towards zero.
    void SetMoney(float money);
    void GetBtnCB();

  protected:
    void Awake() override;

  private:
    int getListener_ = 0;
};

}  // namespace meltrun
