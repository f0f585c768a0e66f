#pragma once
// The persistent driver: per-frame event, buff ticks, a once-per-second OnTimeChange and
// saving whenever the application gains or loses focus, and when it quits.
#include <string>

#include "game/core/GameEvent.h"
#include "kiln/core/World.h"

namespace meltrun {

class GameSupport : public kiln::Component {
  public:
    static GameSupport* Inst() { return s_Inst.get(); }

    float UpdateTimeValue = 0;
    GameEvent<> OnUpdata;

    void Init();

    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

  protected:
    void Awake() override;
    void Update() override;

  private:
    // Opens the save notice when saving stops working (once for each new reason).
    void ShowSaveProblem();

    static inline kiln::Handle<GameSupport> s_Inst;
    std::string shownSaveProblem_;
};

}  // namespace meltrun
