/*
 * Gathers the state of the running game into one JSON object by reading the live singletons, the
 * saved data and the world's services, without changing them. Panels describe themselves through
 * Report and are filed under their class name, which PanelClassName derives from the runtime type
 * and caches. Where a main part such as the runner, the cut block or the world's balances is
 * absent, its key is still written with null, so a reader can tell "not there" from zero.
 */
#include "game/core/GameReport.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "game/core/GameContral.h"
#include "game/core/LevelLog.h"
#include "game/data/DataContral.h"
#include "game/runner/CameraControl.h"
#include "game/runner/CutBlock.h"
#include "game/runner/Flamethrower.h"
#include "game/runner/Group.h"
#include "game/runner/RunPlayer.h"
#include "game/ui/BasePanel.h"
#include "game/ui/UIRoot.h"
#include "kiln/core/World.h"

namespace meltrun {

const std::string& PanelClassName(const void*, const std::type_info& type) {
    // One cache per thread, so no lock is needed. Elements of an unordered_map stay in place when
    // it grows, so the returned reference holds until the thread ends.
    thread_local std::unordered_map<std::type_index, std::string> names;
    auto [it, added] = names.try_emplace(std::type_index(type));
    if (!added) return it->second;
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. If it
    // fails, the raw type name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    const size_t colon = name.rfind("::");
    // Drops the namespace: in "meltrun::MainPanel" the last "::" is at 7, so the name is cut from
    // 9 on, giving "MainPanel".
    it->second = colon == std::string::npos ? name : name.substr(colon + 2);
    return it->second;
}

nlohmann::json BuildGameReport(kiln::World& world) {
    nlohmann::json report;
    report["frame"] = world.time().frameCount;
    report["scene"] = world.scenes().activeSceneName();

    nlohmann::json panels = nlohmann::json::array();
    nlohmann::json panelState = nlohmann::json::object();
    if (UIRoot* root = UIRoot::Inst())
        for (BasePanel* panel : root->OpenPanels()) {
            // typeid takes the object, not the pointer: the pointer's type would be BasePanel* for
            // every panel and all would get one name.
            const std::string name = PanelClassName(panel, typeid(*panel));
            panels.push_back(name);
            nlohmann::json state = nlohmann::json::object();
            panel->Report(state);
            // Set after Report, so this value wins if the panel wrote the same key itself.
            state["sortLayer"] = panel->currentSortLayer;
            panelState[name] = state;
        }
    report["panels"] = panels;
    report["panelState"] = panelState;
    // Both arms are wrapped in json because the conditional operator needs one common type for a
    // string and null.
    report["map"] = GameContral::Inst() ? nlohmann::json(GameContral::Inst()->MapName)
                                        : nlohmann::json(nullptr);

    if (RunPlayer* runner = RunPlayer::Inst()) {
        report["runner"] = {
            {"x", runner->transform()->position().x},
            {"z", runner->transform()->position().z},
            {"speed", runner->m_Speed},
            {"targetSpeed", runner->m_TargetSpeed},
            {"targetX", runner->m_TargetPosition},
            {"autoMoveForward", runner->m_AutoMoveForward},
            {"state", runner->m_State == PlayerState::Run ? "Run" : "Cut"},
            {"Power", runner->Power},
            {"Speed", runner->Speed},
            {"Length", runner->Length},
            {"IsWin", runner->IsWin},
        };
        // What the upgrades make of the flames: hit power, seconds between hits, reach.
        if (!runner->Flamethrowers.empty()) {
            // The first flamethrower stands for all of them. With none, these three keys are left
            // out rather than set to null.
            const Flamethrower* flame = runner->Flamethrowers.front();
            report["runner"]["flamePower"] = flame->oncePower;
            report["runner"]["hitInterval"] = flame->OnceAttTime;
            report["runner"]["flameReach"] = flame->AttLength;
        }
    } else {
        report["runner"] = nullptr;
    }
    // The level's cut block: its rank and how many of its cubes still stand.
    GameContral* level = GameContral::Inst();
    // Two things can be missing here, the level controller and its block; either one leads to the
    // null branch.
    if (CutBlock* block = level ? level->cutBlock : nullptr) {
        const Group* cubes = block->CubeGroup;
        // A block without a group reports 0 for both counts. The cast turns the unsigned list size
        // into an int like the other numbers.
        report["cutBlock"] = {{"rank", block->Rank},
                              {"power", block->Power},
                              {"cubes", cubes ? cubes->FullNum : 0},
                              {"cubesLeft", cubes ? static_cast<int>(cubes->CubeList.size()) : 0}};
    } else {
        report["cutBlock"] = nullptr;
    }
    report["cameraY"] = CameraControl::Inst() ? nlohmann::json(CameraControl::Inst()->GetH())
                                              : nlohmann::json(nullptr);
    if (const PlayerInfo* player = DataContral::playerData.get()) {
        report["Level"] = player->Level;
        report["HasMusic"] = player->HasMusic;
        report["HasVibrations"] = player->HasVibrations;
    } else {
        report["Level"] = report["HasMusic"] = report["HasVibrations"] = nullptr;
    }
    if (WorldModel* w = DataContral::CurrentWorld()) {
        report["money"] = w->Money();
        report["currency"] = w->Currency();
        nlohmann::json items = nlohmann::json::object();
        // Pointers to the base class let one loop read the four upgrades through the same calls.
        for (const auto& [name, item] :
             {std::pair<const char*, const BaseItemModel*>{"Power", &w->Power},
              {"Speed", &w->Speed},
              {"Length", &w->Length},
              {"Income", &w->Income}})
            items[name] = {{"LV", item->LV()},
                           {"Value", item->Value()},
                           {"Consume", item->Consume()},
                           {"IsMax", item->IsMax()}};
        report["items"] = items;
    } else {
        report["money"] = nullptr;
        report["currency"] = nullptr;
        report["items"] = nullptr;
    }
    // Unlike the parts above, this key is absent when no LevelLog is registered.
    if (const LevelLog* log = world.FindService<LevelLog>()) report["levels"] = log->ToJson();
    return report;
}

}  // namespace meltrun
