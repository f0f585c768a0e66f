#pragma once
// On a child collider: passes its trigger contacts on to whoever listens (the cutting tool
// listens to the trigger on its edge).
#include <functional>
#include <vector>

#include "kiln/core/World.h"

namespace kiln {
class Collider;
}

namespace meltrun {

// A list of listeners taking the other collider.
class ColliderEvent {
  public:
    using Listener = std::function<void(kiln::Collider*)>;
    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    void Invoke(kiln::Collider* other) const {
        // By index, each listener copied before the call: a listener may add or remove
        // listeners (small captures copy without allocating).
        for (size_t i = 0; i < listeners_.size(); ++i) {
            const Listener l = listeners_[i];
            l(other);
        }
    }

  private:
    std::vector<Listener> listeners_;
};

class ChildTriggerEvent : public kiln::Component {
  public:
    ColliderEvent onTriggerEnterEvent;
    ColliderEvent onTriggerExitEvent;

    void CleanEvent() {
        onTriggerEnterEvent.RemoveAllListeners();
        onTriggerExitEvent.RemoveAllListeners();
    }

    void OnTriggerEnter(kiln::Collider* other) override { onTriggerEnterEvent.Invoke(other); }
    void OnTriggerExit(kiln::Collider* other) override { onTriggerExitEvent.Invoke(other); }
};

}  // namespace meltrun
