#pragma once
// A breakable model whose children are its pieces: Explosion() lets it go from its parent,
// bursts it into falling, tumbling pieces that shrink away, and removes it 3 s later.
#include "kiln/core/World.h"
#include "kiln/routine/Routine.h"

namespace meltrun {

class Fragment : public kiln::Component {
  public:
    void Explosion();

  private:
    kiln::Routine IRemove();
};

}  // namespace meltrun
