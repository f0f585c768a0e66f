#include "game/ui/LevelRestart.h"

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
    if (ToolManager* tools = ToolManager::inst()) tools->StopAllActions();
    root->Close<MainPanel>();
    DataContral::SaveData();
    kiln::SceneManager::LoadScene("LoadScene");
    if (LoadPanel* load = root->Add<LoadPanel>()) load->Show(1, nullptr);
}

}  // namespace meltrun
