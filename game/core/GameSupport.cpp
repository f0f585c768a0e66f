#include "game/core/GameSupport.h"

#include "game/core/EvtDispatcher.h"
#include "game/data/DataContral.h"
#include "game/data/FreeMaps.h"
#include "game/runner/BuffMgr.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIRoot.h"
#include "kiln/core/Time.h"
#include "kiln/input/Input.h"

namespace meltrun {

void GameSupport::Awake() {
    s_Inst = this;
    world().DontDestroyOnLoad(gameObject());
}

void GameSupport::Init() {
    BuffMgr::Inst()->Init();
    // The saved free-mode area's houses go on sending characters out while the player runs.
    RestoreFreeMap();
}

void GameSupport::Update() {
    OnUpdata.Invoke();
    BuffMgr::Inst()->BuffUpdate();
    // Development shortcut: space adds money.
    if (kiln::Input::GetKeyDown("space")) {
        if (UIRoot* root = UIRoot::Inst())
            if (MainPanel* main = root->Get<MainPanel>()) main->SetMoney(1000);
    }
    UpdateTimeValue += static_cast<float>(kiln::Time::deltaTime());
    if (UpdateTimeValue >= 1.0f) {
        UpdateTimeValue = 0;  // the excess is dropped, not carried
        if (DataContral::gameData) ++DataContral::gameData->GameTime;
        EvtDispatcher::Trigger(Events::OnTimeChange);
    }
}

void GameSupport::OnApplicationFocus(bool) {
    DataContral::SaveData();
}

void GameSupport::OnApplicationQuit() {
    DataContral::SaveData();
}

}  // namespace meltrun
