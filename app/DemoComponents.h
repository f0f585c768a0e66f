#pragma once
// Components of the demo scenes (assets/Demo/): a moving object, a routine that talks, a
// director that changes scene after a delay, a carrier that survives the change and counts
// runs in the save store, and a greeter in the second scene that uses the object pool.
#include <string>

#include "kiln/assets/ComponentRegistry.h"
#include "kiln/core/World.h"
#include "kiln/routine/Routine.h"

namespace meltrun {

// Moves up by `height` and back, `loops` times, each way taking `duration` seconds (a tween).
class DemoBobber : public kiln::Component {
  public:
    float height = 1;
    float duration = 0.5f;
    int loops = 2;

    static void DeclareFields(kiln::FieldTable<DemoBobber>& f);

  protected:
    void Start() override;
};

// Logs `message` `ticks` times, `interval` seconds apart, from a routine.
class DemoNarrator : public kiln::Component {
  public:
    std::string message = "tick";
    int ticks = 3;
    float interval = 0.25f;

    static void DeclareFields(kiln::FieldTable<DemoNarrator>& f);

  protected:
    void Start() override;

  private:
    kiln::Routine Narrate(std::string message, int ticks, double interval);
};

// Loads `nextScene` after `delay` seconds, reporting where `watch` got to.
class DemoDirector : public kiln::Component {
  public:
    std::string nextScene;
    float delay = 1;
    kiln::Handle<kiln::Transform> watch;

    static void DeclareFields(kiln::FieldTable<DemoDirector>& f);

  protected:
    void Start() override;

  private:
    kiln::Routine ChangeScene(std::string scene, double delay);
};

// Survives scene loads; counts the player's runs in the save store (key `saveKey`).
class DemoCarrier : public kiln::Component {
  public:
    std::string saveKey = "demo";
    int runs = 0;

    static void DeclareFields(kiln::FieldTable<DemoCarrier>& f);

  protected:
    void Awake() override;
    void Update() override;

  private:
    std::string scene_;
};

// Greets the carrier and shows the object pool reusing an instance of `poolPrefab`.
class DemoGreeter : public kiln::Component {
  public:
    std::string poolPrefab;

    static void DeclareFields(kiln::FieldTable<DemoGreeter>& f);

  protected:
    void Start() override;
};

void RegisterDemoComponents();

}  // namespace meltrun
