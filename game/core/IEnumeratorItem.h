#pragma once
// Holds one routine at a time on a component: starting a new one stops the old one.
#include "kiln/core/World.h"
#include "kiln/routine/RoutineScheduler.h"

namespace meltrun {

class IEnumeratorItem {
  public:
    // Runs on `owner`, or on the persistent GameSupport when none is given.
    explicit IEnumeratorItem(kiln::Component* owner = nullptr);

    void Start(kiln::Routine routine);
    void Stop();
    bool IsRunning() const { return item.IsRunning(); }

    kiln::RoutineHandle item;
    kiln::Handle<kiln::Component> OBJ;
};

}  // namespace meltrun
