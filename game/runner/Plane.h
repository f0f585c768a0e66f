#pragma once
// A strip with a repeating arrow texture: the arrows repeat once every Const::PlaneArrow
// units of the strip's length and run flipped along it. The textured surface is the
// descendant "Cube/Cube"; the strip's length is its own z scale times that of "Cube".
#include "kiln/core/Component.h"
#include "kiln/core/Handle.h"

namespace kiln {
class Renderer;
}

namespace meltrun {

class Plane : public kiln::Component {
  public:
    kiln::Handle<kiln::Renderer> Renderer;

  protected:
    void Awake() override;
};

}  // namespace meltrun
