#pragma once
// Steering: while the primary pointer is held, its horizontal movement since the last
// frame, as a fraction of half the screen width, goes to the runner every frame; while it
// is up, the runner hears that there is no input. Only while IsReady (a run is on).
#include "kiln/core/World.h"

namespace meltrun {

class InputManager : public kiln::Component {
  public:
    static InputManager* Instance() { return s_Instance.get(); }

    bool IsReady = false;
    void SetReady(bool isReady) { IsReady = isReady; }

  protected:
    void Awake() override;
    void Update() override;

  private:
    bool m_HasInput = false;
    kiln::Vector3 m_InputPosition{0, 0, 0};
    kiln::Vector3 m_PreviousInputPosition{0, 0, 0};
    static inline kiln::Handle<InputManager> s_Instance;
};

}  // namespace meltrun
