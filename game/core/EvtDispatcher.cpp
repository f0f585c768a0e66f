#include "game/core/EvtDispatcher.h"

#include <exception>

#include "kiln/core/Log.h"

namespace meltrun {

std::map<Events, std::vector<EvtListener>>& EvtDispatcher::evts() {
    static std::map<Events, std::vector<EvtListener>> map;
    return map;
}

void EvtDispatcher::AddListener(Events evt, EvtListener cb) {
    evts()[evt].push_back(std::move(cb));
}

void EvtDispatcher::Trigger(Events evt, const EvtParams& param) {
    auto& map = evts();
    auto it = map.find(evt);
    if (it == map.end()) return;
    // Backwards by index: a listener may remove itself (or others) while we walk.
    for (size_t i = it->second.size(); i-- > 0;) {
        it = map.find(evt);
        if (it == map.end()) return;
        if (i >= it->second.size()) continue;
        const EvtListener listener = it->second[i];
        if (!listener) {
            kiln::Log::Error("evt is NULL!!");
            continue;
        }
        try {
            listener(param);
        } catch (const std::exception& e) {
            kiln::Log::Error("Event is Trigger:", EventName(evt), ":", e.what());
        } catch (...) {
            kiln::Log::Error("Event is Trigger:", EventName(evt), ":", "unknown error");
        }
    }
}

void EvtDispatcher::RemoveListener(Events evt, const EvtListener& cb) {
    auto it = evts().find(evt);
    if (it == evts().end()) return;
    auto& list = it->second;
    for (size_t i = list.size(); i-- > 0;)
        if (list[i] == cb) list.erase(list.begin() + static_cast<long>(i));
}

void EvtDispatcher::RemoveListener(Events evt) {
    evts().erase(evt);
}

void EvtDispatcher::RemoveAllListener() {
    evts().clear();
}

bool EvtDispatcher::HasEvent(Events evt) {
    return evts().count(evt) > 0;
}

}  // namespace meltrun
