#pragma once
// The game-wide event dispatcher: event id -> ordered listeners. Trigger calls the
// newest listener first; a listener that throws is logged and the others still run.
// Listeners may add or remove listeners while an event runs: each listener present when
// Trigger began runs at most once, unless it was removed before its turn; listeners added
// meanwhile wait for the next Trigger.
// Listeners compare equal when they call the same method on the same object, so
// RemoveListener(evt, EvtListener::Of(this, &X::OnY)) removes what was added that way.
#include <any>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "game/core/Events.h"

namespace meltrun {

using EvtParams = std::vector<std::any>;

class EvtListener {
  public:
    EvtListener() = default;  // an empty entry: Trigger logs "evt is NULL!!" for it

    template <class C>
    static EvtListener Of(C* object, void (C::*method)(const EvtParams&)) {
        static_assert(sizeof(method) <= kKeySize);
        EvtListener l;
        l.target_ = object;
        std::memcpy(l.key_.data(), &method, sizeof(method));
        l.fn_ = Share([object, method](const EvtParams& p) { (object->*method)(p); });
        return l;
    }
    static EvtListener Of(void (*fn)(const EvtParams&)) {
        EvtListener l;
        std::memcpy(l.key_.data(), &fn, sizeof(fn));
        l.fn_ = Share(fn);
        return l;
    }
    // A callable with an explicit identity: (owner, tag) pairs compare equal.
    static EvtListener Keyed(const void* owner, int tag, std::function<void(const EvtParams&)> fn) {
        EvtListener l;
        l.target_ = owner;
        std::memcpy(l.key_.data(), &tag, sizeof(tag));
        l.keyed_ = true;
        l.fn_ = Share(std::move(fn));
        return l;
    }

    explicit operator bool() const { return fn_ != nullptr; }
    void operator()(const EvtParams& p) const { (*fn_)(p); }
    bool operator==(const EvtListener& o) const {
        return target_ == o.target_ && keyed_ == o.keyed_ && key_ == o.key_ &&
               static_cast<bool>(fn_) == static_cast<bool>(o.fn_);
    }

  private:
    static constexpr size_t kKeySize = 32;
    const void* target_ = nullptr;
    std::array<unsigned char, kKeySize> key_{};
    bool keyed_ = false;
    using Fn = std::function<void(const EvtParams&)>;
    // Shared, not cloned: Trigger copies each listener before calling it.
    std::shared_ptr<const Fn> fn_;
    static std::shared_ptr<const Fn> Share(Fn fn) {
        return fn ? std::make_shared<const Fn>(std::move(fn)) : nullptr;
    }
};

class EvtDispatcher {
  public:
    static void AddListener(Events evt, EvtListener cb);
    static void Trigger(Events evt, const EvtParams& param = {});
    static void RemoveListener(Events evt, const EvtListener& cb);
    static void RemoveListener(Events evt);
    static void RemoveAllListener();
    static bool HasEvent(Events evt);

  private:
    // Serials grow with every AddListener, so each list stays sorted by serial.
    struct Entry {
        unsigned long long serial;
        EvtListener listener;
    };
    static std::map<Events, std::vector<Entry>>& evts();
};

}  // namespace meltrun
