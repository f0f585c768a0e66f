#pragma once
// The world-space canvas of a scene: floating value labels ("WorldTip" from the effect
// pool) shown on the ground where something was gained.
#include "kiln/core/Component.h"
#include "kiln/core/Handle.h"
#include "kiln/core/Math.h"

namespace meltrun {

class WorldCanvas : public kiln::Component {
  public:
    static WorldCanvas* Inst() { return s_Inst.get(); }

    kiln::Handle<kiln::Transform> Tip;

    void Init() {}
    // A label reading GetNumStr(lv, 1) at (pos.x, 0.1, pos.z); nothing for exactly 0.
    void ShowTip(const kiln::Vector3& pos, float lv);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    static inline kiln::Handle<WorldCanvas> s_Inst;
};

}  // namespace meltrun
