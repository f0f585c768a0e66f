/*
 * Turns per-frame samples of the game into one record per level. A hook calls Watch, which opens
 * or resumes an entry when a new map appears, adds up the changes in money and item levels, and
 * closes the entry when a result panel opens. The baselines for those changes are kept between
 * frames, so each frame's comparison depends on the one before it.
 */
#include "game/core/LevelLog.h"

#include "game/core/GameContral.h"
#include "game/data/DataContral.h"
#include "game/runner/CutBlock.h"
#include "game/runner/Group.h"
#include "game/runner/RunPlayer.h"
#include "game/ui/FailPanel.h"
#include "game/ui/FinishPanel.h"
#include "game/ui/UIRoot.h"
#include "kiln/core/Application.h"
#include "kiln/input/InputSystem.h"

namespace meltrun {
namespace {

int ItemLevels(const WorldModel& w) {
    return w.Power.LV() + w.Speed.LV() + w.Length.LV() + w.Income.LV();
}

// Cubes broken and cubes in all of the block.
void CountCubes(const CutBlock& block, int& broken, int& total) {
    const Group* group = block.CubeGroup;
    total = group ? group->FullNum : 0;
    // Counts a cube as broken once it has left CubeList: FullNum 40 with 31 still listed gives 9.
    broken = group ? total - static_cast<int>(group->CubeList.size()) : 0;
}

}  // namespace

LevelLog::LevelLog(kiln::World& world) : world_(world) {
    // Before the input is fed: what the last frame left is what a person would see.
    hook_ = world_.AddHook(
        kiln::FramePhase::Input, [this] { Watch(); }, kiln::InputSystem::kFeedOrder - 10);
    entries_.reserve(16);
}

LevelLog::~LevelLog() {
    // The hook's callback captures this, so it must not outlive the log.
    world_.RemoveHook(hook_);
}

void LevelLog::Watch() {
    GameContral* level = GameContral::Inst();
    WorldModel* w = DataContral::CurrentWorld();
    if (level && level->Map && map_ != level->Map && w) {
        map_ = level->Map;
        LevelEntry entry;
        entry.level = DataContral::playerData ? DataContral::playerData->Level : 0;
        entry.map = "L" + std::to_string(GameContral::MapNumber(entry.level, DataContral::TestLv));
        // The same level built again before it ended (back from the free mode) goes on in
        // its entry.
        const bool resumed = !entries_.empty() && entries_.back().result.empty() &&
                             entries_.back().level == entry.level;
        if (!resumed) entries_.push_back(std::move(entry));
        running_ = false;
        // Fresh baselines: a change since the previous frame's sample is credited to no entry.
        money_ = w->Money();
        itemLevels_ = ItemLevels(*w);
        if (stopAfter_ > 0 && results_ >= stopAfter_) kiln::Application::Quit();
        return;
    }
    if (entries_.empty() || !w) return;
    LevelEntry& entry = entries_.back();
    const float money = w->Money();
    // Only the net change per frame is seen: 100, 150, 120 over three frames adds 50 earned and 30
    // spent, but within one frame just 20 earned.
    if (money > money_) entry.moneyEarned += money - money_;
    if (money < money_) entry.moneySpent += money_ - money;
    money_ = money;
    const int items = ItemLevels(*w);
    if (items > itemLevels_) entry.upgrades += items - itemLevels_;
    itemLevels_ = items;

    // Comes after the sums above, so money and upgrades still count while the result panel is
    // open, until the next map.
    if (!entry.result.empty() || !level) return;
    RunPlayer* runner = level->player;
    if (!running_ && runner && runner->m_AutoMoveForward) {
        running_ = true;
        startTime_ = world_.time().time;
    }
    UIRoot* ui = UIRoot::Inst();
    if (!ui) return;
    const bool won = ui->Get<FinishPanel>() != nullptr;
    if (!won && !ui->Get<FailPanel>()) return;
    entry.result = won ? "win" : "fail";
    // Stays 0 if auto-move was never seen since the map was built.
    entry.duration = running_ ? world_.time().time - startTime_ : 0;
    Settle(entry);
    ++results_;
}

void LevelLog::Settle(LevelEntry& entry) {
    GameContral* level = GameContral::Inst();
    CutBlock* block = level ? level->cutBlock : nullptr;
    // Without a block, the rank and cube counts keep their zeros.
    if (!block) return;
    entry.rank = block->Rank;
    CountCubes(*block, entry.cubesBroken, entry.cubesTotal);
}

nlohmann::json LevelLog::ToJson() const {
    // An explicit array, so an empty log gives [] and not null.
    nlohmann::json out = nlohmann::json::array();
    for (const LevelEntry& e : entries_) {
        out.push_back({{"map", e.map},
                       {"level", e.level},
                       {"result", e.result},
                       {"moneyEarned", e.moneyEarned},
                       {"moneySpent", e.moneySpent},
                       {"upgrades", e.upgrades},
                       {"cubesBroken", e.cubesBroken},
                       {"cubesTotal", e.cubesTotal},
                       {"rank", e.rank},
                       {"duration", e.duration}});
    }
    return out;
}

}  // namespace meltrun
