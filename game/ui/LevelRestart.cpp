/*
 * Carries the player from one level to the next load of the play scene. AdvanceLevel changes and
 * saves the record, ReloadLevel swaps the scene behind the loading panel, and GoToNextLevel runs
 * them in that order so that the raised level is the one loaded.
 */
#include "game/ui/LevelRestart.h"

#include <string>

#include "game/core/SDKManager.h"
#include "game/core/ToolManager.h"
#include "game/data/DataContral.h"
#include "game/ui/LoadPanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIRoot.h"
#include "kiln/core/SceneRegistry.h"

namespace meltrun {

void ReloadLevel() {
    UIRoot* root = UIRoot::Inst();
    if (!root) return;
    root->Add<LoadPanel>();
    // This must come before Show, whose closing timer is itself a ToolManager action and would be
    // stopped too.
    if (ToolManager* tools = ToolManager::inst()) tools->StopAllActions();
    // Closing the main panel pays its pending bursts into the record, so it has to precede the
    // save.
    root->Close<MainPanel>();
    DataContral::SaveData();
    kiln::SceneManager::LoadScene("LoadScene");
    if (LoadPanel* load = root->Add<LoadPanel>()) load->Show(1, nullptr);
}

void AdvanceLevel() {
    if (!DataContral::playerData) {
        kiln::Log::Error("AdvanceLevel: no player record is loaded; the level stays");
        return;
    }
    DataContral::PassLevel();
    // A payout still flying lands before the record is written.
    if (UIRoot* root = UIRoot::Inst())
        if (MainPanel* main = root->Get<MainPanel>()) main->SettleBursts();
    DataContral::SaveData();
    if (SDKManager* sdk = SDKManager::Inst())
        sdk->SendEvent("level", std::to_string(DataContral::playerData->Level));
}

void GoToNextLevel() {
    AdvanceLevel();
    ReloadLevel();
}

}  // namespace meltrun
