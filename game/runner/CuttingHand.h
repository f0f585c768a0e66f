#pragma once
// The edge of one of the runner's cutting tools. Every cube it touches loses Power hit
// points a second; while the edge is inside the block the runner slows to DragList[LV]
// of its speed, and it speeds up again only once no cube is left around the attack point.
#include <vector>

#include "kiln/assets/ComponentRegistry.h"
#include "kiln/core/World.h"

namespace kiln {
class CapsuleCollider;
class Collider;
}  // namespace kiln

namespace meltrun {

class ChildTriggerEvent;

class CuttingHand : public kiln::Component {
  public:
    // The cubes' layer (8) as a mask.
    static constexpr int kCubeLayerMask = 256;

    kiln::Transform* AttackPoint = nullptr;
    ChildTriggerEvent* ChildTrigger = nullptr;
    kiln::CapsuleCollider* ChildCollider = nullptr;
    int LV = 1;
    std::vector<float> PowerList = {12.5f, 12.5f, 16.5f, 25, 50, 55};
    std::vector<float> DragList = {0.1f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f};

    // Hit points a second taken from each cube touched.
    float Power() const;
    // The runner's speed factor while the edge is inside the block.
    float Drag() const;

    void OnEnter(kiln::Collider* other);
    void OnExit(kiln::Collider* other);

    static void DeclareFields(kiln::FieldTable<CuttingHand>& f);

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    kiln::Handle<ChildTriggerEvent> trigger_;  // the relay may go first when the tool is destroyed
};

}  // namespace meltrun
