#pragma once
// A list of listeners called in the order they were added (a button's onClick, an input
// field's onEndEdit). AddListener returns an id for RemoveListener.
//
// Listeners may add or remove listeners while the event runs: one removed during a call is
// not called afterwards, one added is called from the next Invoke on. A listener that throws
// is logged and the others still run.
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "kiln/core/Log.h"

namespace kiln::ui {

template <class... Args>
class UIEvent {
  public:
    using Listener = std::function<void(Args...)>;

    int AddListener(Listener fn) {
        auto entry = std::make_shared<Entry>();
        entry->id = nextId_++;
        entry->fn = std::move(fn);
        entries_.push_back(entry);
        return entry->id;
    }
    // False if no listener has that id (already removed, say).
    bool RemoveListener(int id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->removed = true;
                entries_.erase(it);
                return true;
            }
        }
        return false;
    }
    void RemoveAllListeners() {
        for (auto& e : entries_)
            e->removed = true;
        entries_.clear();
    }
    size_t listenerCount() const { return entries_.size(); }

    void Invoke(Args... args) const {
        const auto snapshot = entries_;
        for (const auto& e : snapshot) {
            if (e->removed || !e->fn) continue;
            try {
                e->fn(args...);
            } catch (const std::exception& ex) {
                Log::Error("UI event listener threw: ", ex.what());
            } catch (...) {
                Log::Error("UI event listener threw a non-standard exception");
            }
        }
    }

  private:
    struct Entry {
        int id = 0;
        Listener fn;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    int nextId_ = 1;
};

}  // namespace kiln::ui
