#include "game/ui/RedPoint.h"

#include "kiln/core/GameObject.h"

namespace meltrun {

void RedPoint::Awake() {
    if (PointType == RedPointType::FreePeopleFull) {
        // Reports whether the free mode's people are full; the game has no free mode yet,
        // so there is no state to read and the dot stays hidden until one is given.
        StateEvt = Events::OnAICreat;
    }
}

void RedPoint::Start() {
    subscribedEvt_ = StateEvt;
    EvtDispatcher::AddListener(subscribedEvt_, EvtListener::Of(this, &RedPoint::OnStateEvt));
    subscribed_ = true;
    Refresh();
}

void RedPoint::OnDestroy() {
    if (subscribed_)
        EvtDispatcher::RemoveListener(subscribedEvt_, EvtListener::Of(this, &RedPoint::OnStateEvt));
    subscribed_ = false;
}

void RedPoint::Refresh() {
    gameObject()->SetActive(StateCB && StateCB());
}

}  // namespace meltrun
