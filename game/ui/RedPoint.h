#pragma once
// A notification dot: shown while its state function returns true, read again after every
// StateEvt event and once when it starts.
#include <functional>

#include "game/core/EvtDispatcher.h"
#include "kiln/assets/ComponentRegistry.h"
#include "kiln/core/Component.h"

namespace meltrun {

enum class RedPointType { None = 0, FreePeopleFull = 1 };

class RedPoint : public kiln::Component {
  public:
    RedPointType PointType = RedPointType::None;
    // Null shows nothing (a dot of type None has no state of its own).
    std::function<bool()> StateCB;
    Events StateEvt = Events::None;

    // Shows or hides the dot by the state function.
    void Refresh();

    static void DeclareFields(kiln::FieldTable<RedPoint>& f) {
        f.Add("PointType", &RedPoint::PointType);
    }

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void OnStateEvt(const EvtParams&) { Refresh(); }
    bool subscribed_ = false;
    Events subscribedEvt_ = Events::None;
};

}  // namespace meltrun
