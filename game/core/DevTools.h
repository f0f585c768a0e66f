#pragma once
// Development aids that level and test scenes may carry.
#include <string>

#include "kiln/assets/ComponentRegistry.h"
#include "kiln/core/World.h"
#include "kiln/routine/Routine.h"

namespace kiln::ui {
class Text;
}

namespace meltrun {

// A test scene's switch: forces map `SelectLv` and runs the whole start-up again.
class SwitchScene : public kiln::Component {
  public:
    int SelectLv = 1;
    static void DeclareFields(kiln::FieldTable<SwitchScene>& f);

  protected:
    void Start() override;
};

// An editing aid: holds a reference for the level designer; does nothing in play.
class Edit : public kiln::Component {
  public:
    kiln::Handle<kiln::GameObject> TargetObj;
    void Creat() {}
    static void DeclareFields(kiln::FieldTable<Edit>& f);
};

// Frame-rate overlay: "FPS:" and the rate measured over real time, so it keeps measuring
// while the game is paused. Drawn at (100, 100) from the top-left, 200 x 200, centred.
class FPSCounter : public kiln::Component {
  public:
    float UpdateInterval = 0.5f;
    float fps() const { return _fps; }
    std::string Label() const;
    static void DeclareFields(kiln::FieldTable<FPSCounter>& f);

  protected:
    void Start() override;
    void Update() override;

  private:
    double _lastInterval = 0;
    int _frames = 0;
    float _fps = 0;
    kiln::Handle<kiln::ui::Text> label_;
};

}  // namespace meltrun
