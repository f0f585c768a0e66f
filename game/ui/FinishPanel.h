#pragma once
// The screen after a won run: the Length and Income upgrade cards, which the player can buy
// with money here, and a Get button that goes on to the win panel with the level reward.
#include "game/ui/BasePanel.h"
#include "kiln/core/Handle.h"

namespace kiln::ui {
class Button;
}

namespace meltrun {

class BaseItemCom;

class FinishPanel : public BasePanel {
  public:
    static constexpr const char* kClassName = "FinishPanel";

    kiln::Handle<kiln::ui::Button> GetBtn;  // "Root/Get"
    kiln::Handle<BaseItemCom> Length;       // "Root/Length"
    kiln::Handle<BaseItemCom> Income;       // "Root/Income"
    // The level reward, a whole number.
    float Money = 0;

    void Init() override;
    void Close() override;
    void CloseBtnCB() override;
    void Report(nlohmann::json& out) const override;
    // Money = `money` truncated towards zero.
    void SetMoney(float money);
    void GetBtnCB();

  protected:
    void Awake() override;

  private:
    int getListener_ = 0;
};

}  // namespace meltrun
