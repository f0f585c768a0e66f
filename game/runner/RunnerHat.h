#pragma once
// Puts the current world's hat on the model (through its AdjustModel): when the model
// starts and whenever the worn hat changes. A hat that is still locked is not shown.
#include "game/core/EvtDispatcher.h"
#include "kiln/core/Component.h"

namespace meltrun {

class RunnerHat : public kiln::Component {
  public:
    void Refresh();

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void OnHatChange(const EvtParams&) { Refresh(); }
    bool listening_ = false;
};

}  // namespace meltrun
