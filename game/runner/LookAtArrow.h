#pragma once
// A ground arrow that turns (about the vertical only) towards its target and shows its
// pointer only while the target is further than HideDistance in the ground plane.
#include "kiln/assets/ComponentRegistry.h"
#include "kiln/core/Component.h"
#include "kiln/core/Handle.h"

namespace meltrun {

class LookAtArrow : public kiln::Component {
  public:
    kiln::Handle<kiln::Transform> Target;
    float HideDistance = 5;
    kiln::Handle<kiln::Transform> Pointer;
    kiln::Transform* Tra = nullptr;

    void SetTarget(kiln::Transform* target) { Target = target; }

    static void DeclareFields(kiln::FieldTable<LookAtArrow>& f) {
        f.Add("Target", &LookAtArrow::Target).Add("HideDistance", &LookAtArrow::HideDistance);
    }

  protected:
    void Awake() override;
    void Update() override;
};

}  // namespace meltrun
