#include "game/ui/RedPoint.h"

#include "game/data/DataContral.h"
#include "kiln/core/GameObject.h"

namespace meltrun {

void RedPoint::Awake() {
    if (PointType == RedPointType::FreePeopleFull) {
        // Shown while the free mode has no room for more people; asked again whenever one
        // is created.
        StateEvt = Events::OnAICreat;
        StateCB = [] {
            WorldModel* world = DataContral::CurrentWorld();
            return world && world->FreeModel.IsFull();
        };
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
