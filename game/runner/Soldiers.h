#pragma once
// A squad of soldiers on the track. The runner's soldier sensor (layer 6) knocks them all
// away: they turn grey, go limp and fly off to either side, and the runner takes the squad's
// multiplier. Each child is one soldier with a ragdoll below it and its body and head
// renderers at kBodyPath and kHeadPath. Knocked-out soldiers fall with nothing under them:
// once they are well out of sight they are put away, so their ragdolls stop costing a
// physics step each frame for the rest of the level.
#include <vector>

#include "game/runner/TriggerItem.h"
#include "kiln/routine/Routine.h"

namespace meltrun {

class Soldiers : public TriggerItem {
  public:
    static constexpr int kSensorLayer = 6;
    static constexpr const char* kBodyPath = "Breathing_01/PlayerController/SM_Player_01/Body";
    static constexpr const char* kHeadPath = "Breathing_01/PlayerController/SM_Player_01/Head";

    static constexpr double kPutAwayAfter = 3;  // seconds after the knock

    float Multiple = 1;

    void OnTriggerEnter(kiln::Collider* other) override;
    void Hide() override;

    static void DeclareFields(kiln::FieldTable<Soldiers>& f);

  private:
    kiln::Routine IPutAway();
};

}  // namespace meltrun
