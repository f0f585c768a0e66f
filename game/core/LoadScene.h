#pragma once
// The hop scene's only component: waits 0.5 s, then loads the play scene again.
#include "kiln/core/World.h"
#include "kiln/routine/Routine.h"

namespace meltrun {

class LoadScene : public kiln::Component {
  protected:
    void Start() override;

  private:
    kiln::Routine ILoad();
};

}  // namespace meltrun
