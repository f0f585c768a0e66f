#pragma once
// The offer made on return after more than 5 minutes away: the money earned meanwhile,
// paid as it is ("get only $ ...") or twice over after a watched rewarded advert.
#include <string>

#include "game/ui/BasePanel.h"
#include "game/ui/ButtonListeners.h"
#include "kiln/core/Handle.h"

namespace kiln::ui {
class Button;
class Text;
}  // namespace kiln::ui

namespace meltrun {

class OfflinePanel : public BasePanel {
  public:
    static constexpr const char* kClassName = "OfflinePanel";
    // Below this many minutes away nothing is earned ...
    static constexpr double kMinMinutes = 5;
    // ... and no more than this many minutes count.
    static constexpr double kMaxMinutes = 120;
    // Share of the earning speed paid per minute away.
    static constexpr double kRatePerMinute = 0.08;
    // The advert's placement name.
    static constexpr const char* kAdPlacement = "offline";

    kiln::Handle<kiln::ui::Button> CloseBtn;  // "Close": the single reward
    kiln::Handle<kiln::ui::Text> CloseTxt;    // "Close/Text"
    kiln::Handle<kiln::ui::Button> ADButton;  // "ADButton": the double reward
    kiln::Handle<kiln::ui::Text> Money;       // "Root/Money/Num"
    double money = 0;

    // What `minutes` away earn at `earningSpeed`.
    static double Earnings(double minutes, double earningSpeed);

    void Init() override;
    void Close() override;
    // The time away in minutes; the level controller gives the earning speed (none without
    // a level: nothing is earned).
    void SetTime(float time);
    void CloseBtnCB() override;
    void ADButtonCB();

  protected:
    void Awake() override;

  private:
    // Pays `amount` into the money counter (once), as coins flying from the Close button,
    // and closes the panel.
    void Pay(double amount);

    ButtonListeners listeners_;
    bool paid_ = false;
    bool adShowing_ = false;
};

}  // namespace meltrun
