#pragma once
// A house of a free-mode map: where its characters come out ("Door"), the yard they stroll
// in ("Yard", a RandomArea) and a label counting the characters it still has ("Label").
#include <string>

#include "kiln/core/Component.h"
#include "kiln/core/Handle.h"

namespace meltrun {

class AIMapModel;
class FollowTip;
class FreeAI;
class RandomArea;

class FreeHouse : public kiln::Component {
  public:
    int Index = 0;
    kiln::Handle<kiln::Transform> Door;
    kiln::Handle<RandomArea> Yard;
    kiln::Handle<FollowTip> Label;

    // The house's model in the current world's free mode, or null.
    AIMapModel* Model() const;
    // Sends one character out of the door (the template named by the resources
    // configuration's AIList for this house). Null, reported, when it cannot be made.
    FreeAI* SpawnAI(bool atDoor = true);
    // The label: characters the house still has (inside and out) of all it had.
    void Refresh();

  protected:
    void Awake() override;
};

}  // namespace meltrun
