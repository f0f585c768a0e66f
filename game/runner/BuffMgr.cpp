/*
 * Runs timed effects from one list held by a lazily created instance. AddBuff enters a buff with
 * its full time in startTime, BuffUpdate lowers that value and ends the buff once it reaches zero,
 * and StopAllBuff ends whatever is left. Kinds are compared by exact runtime class, so asking for
 * a base class does not find a subclass.
 */
#include "game/runner/BuffMgr.h"

#include <algorithm>

#include "kiln/core/Time.h"

namespace meltrun {

std::unique_ptr<BuffMgr>& BuffMgr::Slot() {
    static std::unique_ptr<BuffMgr> inst;
    return inst;
}

BuffMgr* BuffMgr::Inst() {
    auto& s = Slot();
    if (!s) s = std::make_unique<BuffMgr>();
    return s.get();
}

void BuffMgr::ResetForTests() {
    Slot().reset();
}

BaseBuff* BuffMgr::GetBuff(std::type_index type) const {
    for (const auto& b : allbuffs)
        if (std::type_index(typeid(*b)) == type) return b.get();
    return nullptr;
}

BaseBuff* BuffMgr::GetBuff(const std::string& name) const {
    for (const auto& b : allbuffs)
        if (b->Name == name) return b.get();
    return nullptr;
}

bool BuffMgr::IsBuffRuning(std::type_index type) const {
    const BaseBuff* b = GetBuff(type);
    return b && !b->isPause;
}

void BuffMgr::AddBuff(std::shared_ptr<BaseBuff> b) {
    if (!b) return;
    BaseBuff* existing = GetBuff(std::type_index(typeid(*b)));
    if (!existing || b->canOverlying) {
        allbuffs.push_back(b);
        b->startTime = b->duration;
        b->Start();
        return;
    }
    if (existing->duration == -1) return;  // a permanent buff is not extended
    // A 5 s buff with 2 s left that gets another 5 s ends up with duration 10 and 7 s left. The
    // new object is not kept and its Start does not run.
    existing->duration += b->duration;
    existing->startTime += b->duration;
    existing->DurationAdd();
}

void BuffMgr::BuffUpdate() {
    BuffUpdate(static_cast<float>(kiln::Time::deltaTime()));
}

void BuffMgr::BuffUpdate(float dt) {
    GameTime += dt;
    // Visit each buff that was running when the tick began exactly once, even if callbacks
    // end or add buffs meanwhile.
    const std::vector<std::shared_ptr<BaseBuff>> snapshot = allbuffs;
    for (const auto& b : snapshot) {
        if (std::find(allbuffs.begin(), allbuffs.end(), b) == allbuffs.end()) continue;
        if (b->duration == -1) {
            b->Update(-1);
            continue;
        }
        if (b->isPause) continue;
        b->startTime -= dt;
        b->Update(b->startTime);
        if (b->startTime <= 0) {
            allbuffs.erase(std::find(allbuffs.begin(), allbuffs.end(), b));
            // The list no longer holds this buff, so a callback that adds the same kind starts a
            // fresh one instead of extending this one.
            b->End();
        }
    }
}

void BuffMgr::StopAllBuff() {
    // Emptied before the callbacks run, so a buff added by an End callback lands in the live list
    // and survives.
    const auto ending = std::move(allbuffs);
    allbuffs.clear();
    for (const auto& b : ending)
        b->End();
}

}  // namespace meltrun
