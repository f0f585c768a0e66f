#pragma once
// A timed effect: a name, a duration (-1: permanent) and optional start, per-frame and
// end callbacks. Subclasses define kinds of buffs; the kind is the concrete class.
#include <functional>
#include <string>

namespace meltrun {

class BaseBuff {
  public:
    BaseBuff(std::string name, float d, std::function<void()> start = nullptr,
             std::function<void(float)> updata = nullptr, std::function<void()> end = nullptr)
        : Name(std::move(name)),
          duration(d),
          StartCB(std::move(start)),
          UpdataCB(std::move(updata)),
          EndCB(std::move(end)) {}
    virtual ~BaseBuff() = default;

    virtual void Start() {
        if (StartCB) StartCB();
    }
    virtual void Update(float timeLeft) {
        if (UpdataCB) UpdataCB(timeLeft);
    }
    virtual void DurationAdd() {}
    virtual void End() {
        if (EndCB) EndCB();
    }
    virtual void Pause() { isPause = true; }
    virtual void Restore() { isPause = false; }

    std::string Name;
    float duration;
    float startTime = 0;  // time left, s
    bool canOverlying = false;
    bool isPause = false;
    std::function<void()> StartCB;
    std::function<void(float)> UpdataCB;
    std::function<void()> EndCB;
};

}  // namespace meltrun
