#pragma once
// Keeps the running buffs, counts them down once per frame (scaled time), extends a buff
// when one of the same kind is added again and ends them.
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "game/runner/BaseBuff.h"

namespace meltrun {

class BuffMgr {
  public:
    static BuffMgr* Inst();
    // Drops the singleton and its buffs without ending them (between tests).
    static void ResetForTests();

    void Init() { GameTime = 0; }
    void AddBuff(std::shared_ptr<BaseBuff> b);
    bool HasBuff() const { return !allbuffs.empty(); }
    bool HasBuff(std::type_index type) const { return GetBuff(type) != nullptr; }
    bool HasBuff(const std::string& name) const { return GetBuff(name) != nullptr; }
    BaseBuff* GetBuff(std::type_index type) const;
    BaseBuff* GetBuff(const std::string& name) const;
    bool IsBuffRuning(std::type_index type) const;
    // The per-frame tick, with the frame's scaled time unless given.
    void BuffUpdate();
    void BuffUpdate(float frameTime);
    void StopAllBuff();

    std::vector<std::shared_ptr<BaseBuff>> allbuffs;
    float GameTime = 0;

  private:
    float GetEnemyTime() const { return GameTime; }
    static std::unique_ptr<BuffMgr>& Slot();
};

}  // namespace meltrun
