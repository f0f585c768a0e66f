#pragma once
// A rewarded-advert button: interactable, with its "Active" look, while the advert service
// has an advert ready, and shown with its "UnActive" look otherwise. The look is checked
// whenever the button becomes active and on every OnRewardADStateChange. ShowRewardAD
// forwards a request to the SDK facade under a placement name.
#include <functional>
#include <string>

#include "game/core/EvtDispatcher.h"
#include "kiln/core/Component.h"
#include "kiln/core/Handle.h"

namespace kiln::ui {
class Button;
}

namespace meltrun {

class ADButton : public kiln::Component {
  public:
    kiln::Handle<kiln::ui::Button> Btn;      // the button on this object
    kiln::Handle<kiln::Transform> Active;    // "Active"
    kiln::Handle<kiln::Transform> UnActive;  // "UnActive"

    // Asks the SDK facade for a rewarded advert; `cb(true)` once the reward was earned,
    // `cb(false)` otherwise (also when there is no facade to ask).
    void ShowRewardAD(const std::string& evtName, std::function<void(bool)> cb);
    // Reads the advert service's readiness into the button's look.
    void StateCheck();

  protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void OnRewardADStateChange(const EvtParams&) { StateCheck(); }
    bool subscribed_ = false;
};

}  // namespace meltrun
