#pragma once
// The start scene's bootstrap: starts the publisher SDK, shows the loading screen, loads
// the tables and the saves, waits for the SDK, then enters the play scene.
#include "kiln/core/World.h"
#include "kiln/routine/Routine.h"

namespace meltrun {

class S0 : public kiln::Component {
  protected:
    void Awake() override;
    void Start() override;

  private:
    void OnDataLoaded();
    void OnDataFailed(const std::string& message);
    kiln::Routine IWaitForSdk();
};

}  // namespace meltrun
