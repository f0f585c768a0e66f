#pragma once
// A multicast callback list for component events (e.g. GameSupport::OnUpdata).
// Listeners are removed by the id AddListener returned. A listener may add or remove
// listeners, itself included, while the event is being invoked; one added then is
// already called in that same invocation.
#include <functional>
#include <utility>
#include <vector>

namespace meltrun {

template <class... Args>
class GameEvent {
  public:
    int AddListener(std::function<void(Args...)> fn) {
        const int id = nextId_++;
        listeners_.push_back({id, std::move(fn)});
        return id;
    }
    void RemoveListener(int id) {
        for (auto& l : listeners_)
            if (l.id == id) l.fn = nullptr;
    }
    void RemoveAllListeners() {
        for (auto& l : listeners_)
            l.fn = nullptr;
    }
    void Invoke(Args... args) {
        // A copy runs, so a listener may add or remove listeners (itself included).
        for (size_t i = 0; i < listeners_.size(); ++i) {
            if (!listeners_[i].fn) continue;
            const std::function<void(Args...)> fn = listeners_[i].fn;
            fn(args...);
        }
        std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
    }
    size_t listenerCount() const {
        size_t n = 0;
        for (const auto& l : listeners_)
            n += l.fn ? 1 : 0;
        return n;
    }

  private:
    struct Entry {
        int id;
        std::function<void(Args...)> fn;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

}  // namespace meltrun
