#pragma once
// Keeps this object at a fixed offset from a target, easing half the way each physics step.
#include "game/core/IEnumeratorItem.h"
#include "kiln/assets/ComponentRegistry.h"
#include "kiln/core/World.h"

namespace meltrun {

class CameraFollow : public kiln::Component {
  public:
    static CameraFollow* Inst() { return s_inst.get(); }

    kiln::Handle<kiln::Transform> player;
    kiln::Vector3 offset{0, 0, 0};
    bool smooth = true;
    bool IsStop = false;

    void ApplyOffect();
    kiln::Vector3 GetOffset() const { return offset; }

    static void DeclareFields(kiln::FieldTable<CameraFollow>& f);

  protected:
    void Awake() override;
    void FixedUpdate() override;

  private:
    void StartIEnumerator(kiln::Routine routine);
    std::unique_ptr<IEnumeratorItem> BehaviorIEnumerator;
    static inline kiln::Handle<CameraFollow> s_inst;
};

}  // namespace meltrun
