#pragma once
// A sign in the world with a button on a world-space canvas. While a collider on the
// "Player" layer stands in its trigger the body ("Show") swells and the panel ("UI") opens;
// the button of a NextLevel sign moves on to the next free-mode scene.
#include "kiln/assets/ComponentRegistry.h"
#include "kiln/core/Component.h"
#include "kiln/core/Handle.h"

namespace kiln::ui {
class Button;
}

namespace meltrun {

enum class UI_3DType { None = 0, NextLevel = 1 };

class UI_3D : public kiln::Component {
  public:
    UI_3DType type = UI_3DType::None;
    kiln::Handle<kiln::Transform> Show;
    kiln::Handle<kiln::Transform> UI;
    kiln::Handle<kiln::ui::Button> ADButton;

    void OnClick();

    void OnTriggerEnter(kiln::Collider* other) override;
    void OnTriggerExit(kiln::Collider* other) override;

    static void DeclareFields(kiln::FieldTable<UI_3D>& f) { f.Add("type", &UI_3D::type); }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    int clickListener_ = 0;
};

}  // namespace meltrun
