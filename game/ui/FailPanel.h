#pragma once
// The screen after a lost run: the amount given (nothing is paid), a Get button that plays
// the same level again, and an advert button that skips the level once the advert has been
// watched to the end (closed early, it replays the level like Get).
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
    static constexpr const char* kSkipPlacement = "runskip";

    kiln::Handle<kiln::ui::Button> Get;       // "Root/Get"
    kiln::Handle<kiln::ui::Text> Num;         // "Root/Money/Num"
    kiln::Handle<kiln::ui::Button> ADButton;  // "Root/ADButton", with an ADButton component
    float Money = 0;

    void Init() override;
    void Close() override;
    void Report(nlohmann::json& out) const override;
    void SetMoney(float money);
    void GetBtnCB();
    void ADButtonCB();

  protected:
    void Awake() override;

  private:
    int getListener_ = 0;
    int adListener_ = 0;
    bool leaving_ = false;
    bool adRequested_ = false;
};

}  // namespace meltrun
