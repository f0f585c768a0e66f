#pragma once
// The rewarded advert as the desktop shows it: a dimmed screen with a countdown, and a
// Close button that gives the reward up. The advert service opens and closes it.
#include "game/ui/BasePanel.h"
#include "kiln/core/Handle.h"

namespace kiln::ui {
class Button;
class Text;
}  // namespace kiln::ui

namespace meltrun {

class ADPanel : public BasePanel {
  public:
    static constexpr const char* kClassName = "ADPanel";

    kiln::Handle<kiln::ui::Text> Count;   // "Root/Count"
    kiln::Handle<kiln::ui::Button> Skip;  // "Root/Close"

    void Init() override;
    void Close() override;
    // Shows the whole seconds left.
    void SetRemaining(double seconds);
    void CloseBtnCB() override;

  protected:
    void Awake() override;

  private:
    int skipListener_ = 0;
};

}  // namespace meltrun
