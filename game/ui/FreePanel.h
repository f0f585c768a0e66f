#pragma once
// The free mode's panel: which area this is, how many characters were collected of the
// area's target, and the Back button to the runner levels. It stays open from one area to
// the next and closes when the player goes back.
#include "game/ui/BasePanel.h"
#include "kiln/core/Handle.h"

namespace kiln::ui {
class Button;
class Text;
}  // namespace kiln::ui

namespace meltrun {

class FreePanel : public BasePanel {
  public:
    static constexpr const char* kClassName = "FreePanel";

    kiln::Handle<kiln::ui::Button> BackBtn;  // "Root/Back"
    kiln::Handle<kiln::ui::Text> Title;      // "Root/Title"
    kiln::Handle<kiln::ui::Text> Count;      // "Root/Count"

    void Init() override;
    void Close() override;
    // "area N" and "collected / target" (the target left out when the area has none).
    void Refresh(int mapIndex, int collected, int target);
    // Closes the panel and goes back to the runner level.
    void BackBtnCB();

  protected:
    void Awake() override;

  private:
    int backListener_ = 0;
};

}  // namespace meltrun
