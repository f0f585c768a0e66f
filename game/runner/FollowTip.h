#pragma once
// A label in the world that turns towards the camera: by default it only tilts (it looks at
// the camera's height and depth but keeps its own x). It may carry a count ("Num") and a
// progress bar ("Progress/ProgressValue").
#include "kiln/assets/ComponentRegistry.h"
#include "kiln/core/Component.h"
#include "kiln/core/Handle.h"

namespace kiln::ui {
class Image;
class Text;
}  // namespace kiln::ui

namespace meltrun {

class FollowTip : public kiln::Component {
  public:
    kiln::Handle<kiln::Transform> Cam;
    kiln::Handle<kiln::ui::Image> ProgressValue;
    kiln::Handle<kiln::ui::Text> Scale;
    bool IsIgnoreX = true;

    // "start/end" (each truncated) and a bar filled start / end.
    void UpdateValue(float start, float end);
    // "NN%" and a bar filled `progress`.
    void UpdateValue(float progress);

    static void DeclareFields(kiln::FieldTable<FollowTip>& f) {
        f.Add("IsIgnoreX", &FollowTip::IsIgnoreX);
    }

  protected:
    void Awake() override { FindParts(); }
    void Start() override;
    void Update() override;

  private:
    void FindParts();
};

}  // namespace meltrun
