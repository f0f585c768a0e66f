#pragma once
// What opens the unlock panels, from the play scene: once the level is set up after a level
// was passed, every third level passed offers a locked hat (NewHatPanel) while one is still
// locked, and every fifth offers the free mode (NewLevelPanel), after the hat offer has
// closed when both fall due. A hat won this way is worn at once. Nothing is offered on the
// first level of a session or after a restart of the same level.
#include "kiln/core/Component.h"
#include "kiln/routine/Routine.h"

namespace meltrun {

class UnlockOffers : public kiln::Component {
  public:
    static constexpr int kHatEvery = 3;
    static constexpr int kPlaceEvery = 5;

    static bool HatOfferDue(int levelsPassed) {
        return levelsPassed > 0 && levelsPassed % kHatEvery == 0;
    }
    static bool PlaceOfferDue(int levelsPassed) {
        return levelsPassed > 0 && levelsPassed % kPlaceEvery == 0;
    }
    // The level counter seen by the last play scene of this session (-1: none yet).
    static inline int s_LastLevelSeen = -1;

    // Opens what is due for `levelsPassed` (the hat offer first).
    static void Offer(int levelsPassed);

  protected:
    void Start() override;

  private:
    kiln::Routine IWaitForLevel();
};

}  // namespace meltrun
