/*
 * Leads from the current level into another scene in a fixed order: cover the screen, stop delayed
 * actions, save, hide the main panel's parts, load. Without a UIRoot the panel steps are skipped,
 * but saving and loading still happen.
 */
#include "game/ui/PlayScenes.h"

#include "game/core/ToolManager.h"
#include "game/data/DataContral.h"
#include "game/ui/LoadPanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIRoot.h"
#include "kiln/core/Log.h"
#include "kiln/core/World.h"

namespace meltrun {

std::string FreeSceneName(int index) {
    return "Play" + std::to_string(index + 1);
}

void LeaveForScene(const std::string& scene) {
    UIRoot* root = UIRoot::Inst();
    if (root) root->Add<LoadPanel>();
    if (ToolManager* tools = ToolManager::inst()) tools->StopAllActions();
    DataContral::SaveData();
    if (MainPanel* main = root ? root->Get<MainPanel>() : nullptr) {
        main->HideTop();
        main->HideButtom();
        if (main->Level) main->Level->gameObject()->SetActive(false);
    }
    kiln::SceneManager::LoadScene(scene);
    if (LoadPanel* load = root ? root->Add<LoadPanel>() : nullptr) load->Show(1, nullptr);
}

void EnterPlayScene(int index) {
    const std::string scene = FreeSceneName(index);
    kiln::World* world = kiln::World::Current();
    // Checked before LeaveForScene, which stops actions and hides the buttons before it loads; a
    // missing scene noticed only then would be too late to stay.
    if (!world || !world->scenes().Has(scene)) {
        kiln::Log::Error("free mode: there is no scene \"", scene, "\" (map index ", index,
                         "); staying here");
        return;
    }
    LeaveForScene(scene);
}

}  // namespace meltrun
