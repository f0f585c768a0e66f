#include "game/core/EvtDispatcher.h"

#include <deque>

#include <algorithm>
#include <exception>

#include "kiln/core/Log.h"

namespace meltrun {

namespace {
unsigned long long g_nextSerial = 0;
}  // namespace

std::map<Events, std::vector<EvtDispatcher::Entry>>& EvtDispatcher::evts() {
    static std::map<Events, std::vector<Entry>> map;
    return map;
}

void EvtDispatcher::AddListener(Events evt, EvtListener cb) {
    evts()[evt].push_back(Entry{g_nextSerial++, std::move(cb)});
}

void EvtDispatcher::Trigger(Events evt, const EvtParams& param) {
    auto& map = evts();
    auto it = map.find(evt);
    if (it == map.end()) return;
    // Listeners may add or remove listeners while we walk, so walk a snapshot of who was
    // registered and look each one up again by serial before calling it.
    // One list per nesting depth (a listener may trigger again), kept between calls.
    static std::deque<std::vector<unsigned long long>> dueByDepth;
    static size_t depth = 0;
    if (depth == dueByDepth.size()) dueByDepth.emplace_back();
    std::vector<unsigned long long>& due = dueByDepth[depth];
    due.clear();
    ++depth;
    struct Leave {
        ~Leave() { --depth; }
    } leave;
    for (const Entry& e : it->second)
        due.push_back(e.serial);
    for (auto serial = due.rbegin(); serial != due.rend(); ++serial) {
        it = map.find(evt);
        if (it == map.end()) return;
        const auto& list = it->second;
        auto entry =
            std::lower_bound(list.begin(), list.end(), *serial,
                             [](const Entry& e, unsigned long long s) { return e.serial < s; });
        if (entry == list.end() || entry->serial != *serial) continue;  // removed meanwhile
        // A copy: the listener may remove itself, which would destroy the entry it runs from.
        const EvtListener listener = entry->listener;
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
    std::erase_if(it->second, [&cb](const Entry& e) { return e.listener == cb; });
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
