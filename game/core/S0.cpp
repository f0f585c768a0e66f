/*
 * Brings the game up from the start scene. Awake starts the SDK, Start shows the loading panel and
 * loads the data, and only a successful load begins the wait for the SDK. Both must be done before
 * the play scene is entered, while a failed load ends on the panel with its message.
 */
#include "game/core/S0.h"

#include "game/core/GameSupport.h"
#include "game/core/SDKManager.h"
#include "game/data/DataContral.h"
#include "game/ui/LoadPanel.h"
#include "game/ui/UIRoot.h"
#include "kiln/core/Log.h"
#include "kiln/core/RunStatus.h"
#include "kiln/core/Time.h"
#include "kiln/routine/RoutineScheduler.h"

namespace meltrun {

void S0::Awake() {
    if (SDKManager* sdk = SDKManager::Inst()) {
        sdk->Init();
    } else {
        kiln::Log::Error("S0: the start scene has no SDKManager");
    }
}

void S0::Start() {
    kiln::Time::SetTargetFrameRate(60);
    if (UIRoot* root = UIRoot::Inst()) root->Add<LoadPanel>();
    // The load's callbacks may come after this component is destroyed; the handle then tests false
    // and they do nothing.
    kiln::Handle<S0> self(this);
    DataContral::LoadData(
        [self] {
            if (self) self->OnDataLoaded();
        },
        [self](const std::string& message) {
            if (self) self->OnDataFailed(message);
        });
}

void S0::OnDataLoaded() {
    kiln::StartRoutine(this, IWaitForSdk());
}

void S0::OnDataFailed(const std::string& message) {
    kiln::RunStatus::Report(kiln::RunFault::Content, message);
    // Start-up stops here; the loading screen says why instead of spinning forever.
    if (UIRoot* root = UIRoot::Inst())
        if (LoadPanel* panel = root->Get<LoadPanel>()) panel->ShowError(message);
}

kiln::Routine S0::IWaitForSdk() {
    // Looked up again every frame, with the null test first so that IsReadey is read only from an
    // existing manager.
    while (!SDKManager::Inst() || !SDKManager::Inst()->IsReadey)
        co_await kiln::NextFrame();
    kiln::Log::Info("start");
    if (GameSupport* support = GameSupport::Inst()) support->Init();
    // The scene name comes from the player's data, which is why this routine starts only after
    // OnDataLoaded.
    kiln::SceneManager::LoadScene(DataContral::Player->GetSceneName());
    if (UIRoot* root = UIRoot::Inst())
        if (LoadPanel* panel = root->Get<LoadPanel>()) panel->Show(1, nullptr);
}

}  // namespace meltrun
