#pragma once
// The upgrade card of one item (Power, Speed, Length or Income): its level, the price of the
// next level (or "MAX"), a row of progress pips lit in groups of six levels, a tap that buys
// the next level with money, and an advert button that gives it for free (then rests 30 s
// of game time). The card redraws on every money change, so it is only tappable while the
// next level is affordable.
//
// The advert button shows only while it is useful: the item is neither affordable nor at
// its cap, and the card is not resting after an advert upgrade.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "game/core/EvtDispatcher.h"
#include "kiln/core/Component.h"
#include "kiln/core/Handle.h"
#include "kiln/routine/Routine.h"

namespace kiln::ui {
class Button;
class Text;
}  // namespace kiln::ui

namespace meltrun {

class BaseItemModel;

class BaseItemCom : public kiln::Component {
  public:
    // Seconds of game time after an advert upgrade before the advert is offered again.
    static constexpr float kADPeriod = 30;

    kiln::Handle<kiln::ui::Button> Btn;       // the card's own button
    kiln::Handle<kiln::ui::Text> ConsumeTxt;  // "Consume"
    kiln::Handle<kiln::ui::Text> LvTxt;       // "Lv"
    kiln::Handle<kiln::ui::Button> Show;      // "Show", follows Btn
    kiln::Handle<kiln::ui::Button> ADButton;  // "ADButton", with an ADButton component
    kiln::Handle<kiln::Transform> ShowList;   // "ShowList", the pips
    BaseItemModel* ItemModel = nullptr;
    bool ShowAD = true;

    // Binds the card to an item, once, from the panel that carries it.
    void Init(BaseItemModel* itemModel);
    void RefreshUI(const EvtParams& obj = {});
    // One level up; paid with money (through the main panel) when `ifConsume` is true.
    void AddLV(bool ifConsume = true);
    // The advert upgrade: a rewarded advert, then one free level.
    void ADButtonCB();

    // The card's state for reports: level, price, what it shows and whether it sells.
    nlohmann::json Report() const;

    // The advert placement of an item id ("runstrength", "runspeed", "runincome", "").
    static std::string ADPlacement(int itemId);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    kiln::Routine IADRest();
    void Unbind();

    int btnListener_ = 0;
    int adListener_ = 0;
    bool bound_ = false;
};

}  // namespace meltrun
