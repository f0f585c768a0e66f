#include "game/core/GameSupport.h"

#include "game/core/EvtDispatcher.h"
#include "game/data/DataContral.h"
#include "game/data/FreeMaps.h"
#include "game/data/OfflineControl.h"
#include "game/runner/BuffMgr.h"
#include "game/ui/MainPanel.h"
#include "game/ui/SaveNoticePanel.h"
#include "game/ui/UIRoot.h"
#include "kiln/core/Math.h"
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
    // The records are loaded now: the first look at the time away.
    if (OfflineControl* offline = OfflineControl::Inst()) offline->Init();
}

void GameSupport::Update() {
    OnUpdata.Invoke();
    ShowSaveProblem();
    BuffMgr::Inst()->BuffUpdate();
    // Development shortcut: space adds money.
    if (kiln::Input::GetKeyDown("space")) {
        if (UIRoot* root = UIRoot::Inst())
            if (MainPanel* main = root->Get<MainPanel>()) main->SetMoney(1000);
    }
    UpdateTimeValue += static_cast<float>(kiln::Time::deltaTime());
    // Sixty float sixtieths of a second add up to a hair under 1: without the slack the tick
    // would come on the 61st frame and game time would run 1.6 % slow.
    constexpr float kTickSlack = 1e-4f;
    if (UpdateTimeValue >= 1.0f - kTickSlack) {
        UpdateTimeValue = 0;  // the excess is dropped, not carried
        if (DataContral::gameData)
            DataContral::gameData->GameTime =
                kiln::math::SaturatingAdd(DataContral::gameData->GameTime, 1);
        EvtDispatcher::Trigger(Events::OnTimeChange);
    }
}

void GameSupport::ShowSaveProblem() {
    const std::string problem = DataContral::SaveBlocker();
    if (problem.empty() || problem == shownSaveProblem_) return;
    UIRoot* root = UIRoot::Inst();
    if (!root) return;
    shownSaveProblem_ = problem;  // a missing template is reported once, not every frame
    if (SaveNoticePanel* notice = root->Add<SaveNoticePanel>()) notice->SetReason(problem);
}

void GameSupport::OnApplicationFocus(bool) {
    DataContral::SaveData();
}

void GameSupport::OnApplicationQuit() {
    DataContral::SaveData();
}

}  // namespace meltrun
