#pragma once
// A character of the free mode: it comes out of its house and strolls about the house's yard
// (new random spots from the yard's RandomArea) until the player's walker touches it.
#include "game/data/GameConfigurations.pb.h"
#include "kiln/assets/ComponentRegistry.h"
#include "kiln/core/Component.h"
#include "kiln/core/Handle.h"
#include "kiln/core/Math.h"

namespace meltrun {

class FreeHouse;

class FreeAI : public kiln::Component {
  public:
    float MoveSpeed = 2;
    kiln::Handle<FreeHouse> House;
    config::AIData Data;

    bool IsCollected() const { return collected_; }
    // Stops it, switches its collider off and pops it away.
    void Collect();

    static void DeclareFields(kiln::FieldTable<FreeAI>& f) {
        f.Add("MoveSpeed", &FreeAI::MoveSpeed);
    }

  protected:
    void Update() override;

  private:
    void PickGoal();
    kiln::Vector3 goal_{0, 0, 0};
    bool hasGoal_ = false;
    bool collected_ = false;
    float pause_ = 0;
};

}  // namespace meltrun
