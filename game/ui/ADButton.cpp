/*
 * Keeps an advert button's look in step with the SDK facade and passes show requests on to it.
 * StateCheck alone sets the look; OnEnable, Start and the readiness event all lead to it, using
 * the widgets that Awake found.
 */
#include "game/ui/ADButton.h"

#include "game/core/SDKManager.h"
#include "game/ui/WidgetLookup.h"
#include "kiln/ui/Button.h"

namespace meltrun {

void ADButton::Awake() {
    Btn = gameObject()->GetComponent<kiln::ui::Button>();
    if (!Btn) kiln::Log::Error(transform()->Path(), ": an ADButton needs a Button on its object");
    Active = FindWidget<kiln::Transform>(*this, "Active");
    UnActive = FindWidget<kiln::Transform>(*this, "UnActive");
}

void ADButton::OnEnable() {
    StateCheck();
}

void ADButton::Start() {
    StateCheck();
    EvtDispatcher::AddListener(Events::OnRewardADStateChange,
                               EvtListener::Of(this, &ADButton::OnRewardADStateChange));
    subscribed_ = true;
}

void ADButton::OnDestroy() {
    // An object destroyed before its Start ran has no listener to remove.
    if (subscribed_)
        EvtDispatcher::RemoveListener(Events::OnRewardADStateChange,
                                      EvtListener::Of(this, &ADButton::OnRewardADStateChange));
}

void ADButton::StateCheck() {
    const SDKManager* sdk = SDKManager::Inst();
    // Without a facade this is false, so the button is disabled and shows its UnActive look.
    const bool ready = sdk && sdk->IsRewardADReady();
    if (Btn) Btn->SetInteractable(ready);
    if (Active) Active->gameObject()->SetActive(ready);
    if (UnActive) UnActive->gameObject()->SetActive(!ready);
}

void ADButton::ShowRewardAD(const std::string& evtName, std::function<void(bool)> cb) {
    SDKManager* sdk = SDKManager::Inst();
    if (!sdk) {
        kiln::Log::Error("ADButton: no advert facade to show \"", evtName, "\"; no reward");
        if (cb) cb(false);
        return;
    }
    // The wrapper lets callers pass an empty cb.
    sdk->ShowRewardAD(evtName, [cb = std::move(cb)](bool t) {
        if (cb) cb(t);
    });
}

}  // namespace meltrun
