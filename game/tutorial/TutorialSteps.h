#pragma once
// The tutorial step types:
//   ClickTutorial      the hand points at a target; ends when the player clicks it through
//                      the overlay, or when its event is raised
//   CustomTutorial     shows a hint; ends when its event is raised
//   ShowInfoTutorial   shows the info box; ends when the player taps it
//   CamMoveTutorial    moves the main camera; ends when the camera arrives
//   TutorialCondition  ends once its predicate holds
//
// A click step whose target is missing, or is destroyed while the step runs, ends with a
// log line instead of holding the game under the overlay.
#include <functional>
#include <string>

#include "game/core/EvtDispatcher.h"
#include "game/tutorial/BaseTutorial.h"
#include "game/tutorial/EventPermeate.h"
#include "kiln/core/Handle.h"
#include "kiln/core/Math.h"
#include "kiln/core/Transform.h"
#include "kiln/tween/Tween.h"

namespace meltrun {

// Listens to one event while a step runs; raising it finishes the step. `None` listens to
// nothing.
class StepEvent {
  public:
    void Listen(Events evt, std::function<void()> onRaised);
    void Stop();
    ~StepEvent() { Stop(); }

  private:
    Events evt_ = Events::None;
    bool listening_ = false;
};

class ClickTutorial : public BaseTutorial {
  public:
    ClickTutorial(TutorialPanel* panel, bool isui, kiln::Vector3 offset,
                  std::function<kiln::Transform*()> func, Events e = Events::None,
                  std::function<void()> onComplete = nullptr, bool isRotate = false);

    void Start() override;
    void End() override;

    std::function<kiln::Transform*()> GetTargetTra;
    std::function<void()> OnComplete;
    kiln::Handle<kiln::Transform> ClickTarget;
    bool IsUI;
    Events evt;
    bool IsRotate;
    kiln::Vector3 Offset;

  private:
    // Where the hand points for the target as it is now: for a UI target, Offset from the
    // middle of its rect.
    kiln::Vector3 HandGoal() const;
    // Every frame: follows a moving target; ends the step if the target is gone.
    void FollowTarget();

    StepEvent listener_;
    kiln::Vector3 lastGoal_{0, 0, 0};
    bool started_ = false;
};

class CustomTutorial : public BaseTutorial {
  public:
    CustomTutorial(TutorialPanel* panel, Events e, std::function<void()> start,
                   std::function<void()> end, std::string Info = "");

    void Start() override;
    void End() override;

    Events e;
    std::function<void()> start;
    std::function<void()> end;
    std::string Info;

  private:
    StepEvent listener_;
};

class ShowInfoTutorial : public BaseTutorial {
  public:
    ShowInfoTutorial(TutorialPanel* panel, std::string info,
                     std::function<void()> startCb = nullptr);

    void Start() override;
    void End() override;

    std::string info;
    std::function<void()> startCb;
};

class CamMoveTutorial : public BaseTutorial {
  public:
    // Seconds the camera takes to arrive.
    static constexpr float kMoveTime = 1;

    CamMoveTutorial(TutorialPanel* panel, kiln::Vector3 pos,
                    std::function<void()> onStart = nullptr);

    void Start() override;
    void End() override;

    kiln::Vector3 pos;
    std::function<void()> onStart;

  private:
    kiln::Handle<CamEventPermeate> mover_;
    kiln::Tween move_;
};

// Ends on the first frame on which `Func` returns true (no predicate: at once).
class TutorialCondition : public BaseTutorial {
  public:
    TutorialCondition(TutorialPanel* panel, std::function<bool()> Func,
                      std::function<void()> OnStart = nullptr);

    bool IsFinish() override;
    void Start() override;

    std::function<bool()> Func;
    std::function<void()> OnStart;
};

}  // namespace meltrun
