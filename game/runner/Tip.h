#pragma once
// The rise-and-fade of a floating label, played each time the label is enabled: the child
// "Tip" grows to Scale, rises to LocalH and fades out, 1.2 s in all. The label stays where
// it is afterwards: pooled labels go back to the pool by their own timer
// (ParticleDestroySelf in the template).
#include <vector>

#include "kiln/assets/ComponentRegistry.h"
#include "kiln/core/Component.h"
#include "kiln/core/Handle.h"
#include "kiln/tween/Tween.h"

namespace kiln::ui {
class Image;
class Text;
}  // namespace kiln::ui

namespace meltrun {

class Tip : public kiln::Component {
  public:
    std::vector<kiln::Handle<kiln::ui::Image>> AllImages;
    std::vector<kiln::Handle<kiln::ui::Text>> AllTexts;
    kiln::Handle<kiln::Transform> TipTra;
    kiln::Sequence sequence;
    float LocalH = 1;
    float Scale = 1;

    static constexpr double kDuration = 1.2;

    static void DeclareFields(kiln::FieldTable<Tip>& f) {
        f.Add("LocalH", &Tip::LocalH).Add("Scale", &Tip::Scale);
    }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace meltrun
