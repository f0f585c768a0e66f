/*
 * Runs one upgrade card: it shows a BaseItemModel's level and price and raises the level for money
 * or for a rewarded advert. Init binds the model, the two buttons and the money and advance
 * events, and Unbind reverses that. Both purchase paths meet in AddLV, which changes the model,
 * redraws through RefreshUI and has the running player re-read its values. ShowAD is the advert's
 * cooldown flag: IADRest clears it for kADPeriod, and RefreshUI and ADButtonCB obey it.
 */
#include "game/ui/BaseItemCom.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "game/core/GameContral.h"
#include "game/data/BaseItemModel.h"
#include "game/runner/RunPlayer.h"
#include "game/ui/ADButton.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIRoot.h"
#include "game/ui/WidgetLookup.h"
#include "kiln/routine/RoutineScheduler.h"
#include "kiln/tween/Tweens.h"
#include "kiln/ui/Button.h"
#include "kiln/ui/Text.h"

namespace meltrun {

namespace {
constexpr int kPipsPerGroup = 6;
}

std::string BaseItemCom::ADPlacement(int itemId) {
    switch (itemId) {
        case BaseItemModel::kPowerId:
            return "runstrength";
        case BaseItemModel::kSpeedId:
            return "runspeed";
        case BaseItemModel::kLengthId:
            return "runincome";
        default:
            return "";
    }
}

void BaseItemCom::Awake() {
    Btn = gameObject()->GetComponent<kiln::ui::Button>();
    if (!Btn)
        kiln::Log::Error(transform()->Path(), ": an upgrade card needs a Button on its object");
    ConsumeTxt = FindWidget<kiln::ui::Text>(*this, "Consume");
    LvTxt = FindWidget<kiln::ui::Text>(*this, "Lv");
    Show = FindWidget<kiln::ui::Button>(*this, "Show");
    ADButton = FindWidget<kiln::ui::Button>(*this, "ADButton");
    ShowList = FindWidget<kiln::Transform>(*this, "ShowList");
}

// Can be called again to show another model: the old listeners are removed first, otherwise one
// click would buy twice.
void BaseItemCom::Init(BaseItemModel* itemModel) {
    if (bound_) Unbind();
    ItemModel = itemModel;
    ShowAD = true;
    EvtDispatcher::AddListener(Events::OnMoneyChange,
                               EvtListener::Of(this, &BaseItemCom::RefreshUI));
    EvtDispatcher::AddListener(Events::OnAdvanced, EvtListener::Of(this, &BaseItemCom::RefreshUI));
    bound_ = true;
    if (Btn) btnListener_ = Btn->onClick.AddListener([this] { AddLV(true); });
    if (ADButton) adListener_ = ADButton->onClick.AddListener([this] { ADButtonCB(); });
    RefreshUI();
}

void BaseItemCom::Unbind() {
    EvtDispatcher::RemoveListener(Events::OnMoneyChange,
                                  EvtListener::Of(this, &BaseItemCom::RefreshUI));
    EvtDispatcher::RemoveListener(Events::OnAdvanced,
                                  EvtListener::Of(this, &BaseItemCom::RefreshUI));
    if (Btn && btnListener_) Btn->onClick.RemoveListener(btnListener_);
    if (ADButton && adListener_) ADButton->onClick.RemoveListener(adListener_);
    btnListener_ = adListener_ = 0;
    bound_ = false;
}

void BaseItemCom::OnDestroy() {
    if (bound_) Unbind();
}

void BaseItemCom::RefreshUI(const EvtParams&) {
    if (!ItemModel) return;
    const bool isMax = ItemModel->IsMax();
    const bool canUp = ItemModel->CanUp();
    if (ConsumeTxt) ConsumeTxt->SetText(isMax ? "MAX" : UIRoot::GetNumStr(ItemModel->Consume(), 0));
    if (LvTxt) LvTxt->SetText(std::to_string(ItemModel->LV()));
    const bool buyable = canUp && !isMax;
    if (Btn) Btn->SetInteractable(buyable);
    if (Show) Show->SetInteractable(buyable);
    if (ShowList) {
        // The pips show progress within a group of six: Index 8 lights 8 % 6 = 2 of them, and
        // Index 12 starts over with none.
        const int lit = ItemModel->Index() % kPipsPerGroup;
        int i = 0;
        for (kiln::Transform* pip : ShowList->children())
            pip->gameObject()->SetActive(i++ < lit);
    }
    // The advert is offered only when money cannot buy the level and the card is not resting.
    if (ADButton) ADButton->gameObject()->SetActive(ShowAD && !canUp && !isMax);
}

// JSON null without a model. "buyable" and "advert" are read from the widgets, so they tell what
// the player sees rather than what the model would answer now.
nlohmann::json BaseItemCom::Report() const {
    if (!ItemModel) return nullptr;
    return {
        {"id", ItemModel->ID()},
        {"LV", ItemModel->LV()},
        {"Consume", ItemModel->Consume()},
        {"Value", ItemModel->Value()},
        {"ConsumeTxt", ConsumeTxt ? ConsumeTxt->text() : ""},
        {"buyable", Btn && Btn->interactable()},
        {"advert", ADButton && ADButton->gameObject()->activeSelf()},
        {"ShowAD", ShowAD},
    };
}

void BaseItemCom::AddLV(bool ifConsume) {
    if (!ItemModel || ItemModel->LV() >= ItemModel->MaxLv()) return;
    if (ifConsume) {
        // The button is only live while the level is affordable; a call from elsewhere
        // that cannot pay buys nothing rather than driving the money below zero.
        if (!ItemModel->CanUp()) return;
        // Pay takes a signed amount, negative for spending. It comes before ItemModel->AddLV() so
        // that the price is read at the old level.
        MainPanel::Pay(-ItemModel->Consume());
        // Finishing a punch still in progress lets the new one start from the resting scale, so
        // quick clicks don't shrink the card bit by bit.
        kiln::tween::Complete(transform());
        kiln::tween::DOPunchScale(transform(), {-0.2f, -0.2f, -0.2f}, 0.15, 1, 0);
    }
    ItemModel->AddLV();
    // Needed even after a payment, which happened before the level rose; the advert path does not
    // pay at all.
    RefreshUI();
    if (GameContral* level = GameContral::Inst())
        if (level->player) level->player->RefreshValue(true);
}

void BaseItemCom::ADButtonCB() {
    if (!ItemModel || !ShowAD) return;
    // The member ADButton hides the component type of the same name, hence the meltrun::
    // qualifier.
    auto* button = ADButton ? ADButton->gameObject()->GetComponent<meltrun::ADButton>() : nullptr;
    if (!button) {
        kiln::Log::Error(transform()->Path(), ": \"ADButton\" has no ADButton component");
        return;
    }
    // The advert's answer may arrive after the card is destroyed, so the callback tests a handle
    // instead of using this.
    kiln::Handle<BaseItemCom> self(this);
    button->ShowRewardAD(ADPlacement(ItemModel->ID()), [self](bool t) {
        if (!t || !self) return;
        kiln::StartRoutine(self.get(), self->IADRest());
        // False skips both the CanUp check and the payment: the advert is offered just when the
        // money does not suffice.
        self->AddLV(false);
    });
}

// Refreshes at both ends, because a change of ShowAD raises no event that would redraw the card.
kiln::Routine BaseItemCom::IADRest() {
    ShowAD = false;
    RefreshUI();
    co_await kiln::WaitForSeconds(kADPeriod);
    ShowAD = true;
    RefreshUI();
}

}  // namespace meltrun
