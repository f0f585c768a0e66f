#pragma once
// One step of a tutorial. The tutorial panel starts a step when it becomes current, asks
// IsFinish() every frame and, once it is true, ends the step (End runs exactly once) and
// starts the next.
namespace meltrun {

class TutorialPanel;

class BaseTutorial {
  public:
    explicit BaseTutorial(TutorialPanel* panel) : panel(panel) {}
    virtual ~BaseTutorial() = default;
    BaseTutorial(const BaseTutorial&) = delete;
    BaseTutorial& operator=(const BaseTutorial&) = delete;

    virtual bool IsFinish() { return isFinish; }
    virtual void Start() {}
    virtual void End() {}

    TutorialPanel* panel;

  protected:
    bool isFinish = false;
};

}  // namespace meltrun
