#pragma once
// The new-hat offer: one hat on show, unlocked for the player after a watched rewarded
// advert; declining simply closes. Whoever opened it (Add, then Init(index, action)) is
// told through CloseCB when it closes, however it closed.
#include <functional>

#include "game/ui/BasePanel.h"
#include "kiln/core/Handle.h"

namespace kiln::ui {
class Button;
class Image;
}  // namespace kiln::ui

namespace meltrun {

class NewHatPanel : public BasePanel {
  public:
    static constexpr const char* kClassName = "NewHatPanel";
    static constexpr const char* kAdPlacement = "runhats";

    kiln::Handle<kiln::ui::Image> IconsImg;      // "Root/Icons": one child per hat
    kiln::Handle<kiln::ui::Button> ADButtonBtn;  // "Root/ADButton"
    kiln::Handle<kiln::ui::Button> LoseBtn;      // "Root/Lose"
    std::function<void()> CloseCB;
    int SelectIndex = 0;

    void Init() override;
    // Offers hat `index` (only that icon shows) and remembers who to tell on close.
    void Init(int index, std::function<void()> action);
    void CloseBtnCB() override;
    void Close() override;

  protected:
    void Awake() override;

  private:
    void UnlockByAD();
    int adListener_ = 0;
    int loseListener_ = 0;
};

}  // namespace meltrun
