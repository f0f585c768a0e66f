#pragma once
// A character model that grows in steps and wears one hat. RefreshModel(num) picks the step
// of the first threshold in NumList that num is below (the last step once num reaches every
// threshold) and takes that step's scale and local position; SelectHat shows one child of
// "Hats" and pops the holder in.
#include <vector>

#include "kiln/assets/ComponentRegistry.h"
#include "kiln/core/Component.h"
#include "kiln/core/Handle.h"
#include "kiln/core/Math.h"

namespace kiln {
class Renderer;
}

namespace meltrun {

class AdjustModel : public kiln::Component {
  public:
    std::vector<int> NumList;
    std::vector<float> ScaleList;
    std::vector<kiln::Vector3> PosList;
    kiln::Handle<kiln::Transform> Hats;
    kiln::Vector3 InitHatScale{1, 1, 1};

    void RefreshModel(int num);
    // Every renderer under the children other than "Hats".
    std::vector<kiln::Renderer*> GetAllRenderer() const;
    // Shows hat `index` (a child of Hats) and hides the others; an index that matches no
    // child hides them all.
    void SelectHat(int index);

    static void DeclareFields(kiln::FieldTable<AdjustModel>& f);

  protected:
    void Awake() override;
};

}  // namespace meltrun
