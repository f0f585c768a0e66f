#include "game/tutorial/TutorialManager.h"

#include <memory>
#include <vector>

#include "game/data/DataContral.h"
#include "game/tutorial/TutorialPanel.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIRoot.h"
#include "kiln/core/Log.h"
#include "kiln/ui/Button.h"

namespace meltrun {
namespace {

// The main panel's Home button, or null when it is not open.
kiln::Transform* HomeButton() {
    UIRoot* root = UIRoot::Inst();
    MainPanel* main = root ? root->Get<MainPanel>() : nullptr;
    return main && main->HomeBtn ? main->HomeBtn->transform() : nullptr;
}

}  // namespace

void TutorialManager::GameFirstStartTutorial() {
    UIRoot* root = UIRoot::Inst();
    // A panel closed from outside never ran the finish callback: it is not running any more.
    if (hasShow && root && !root->Get<TutorialPanel>()) hasShow = false;
    if (hasShow) return;
    TutorialPanel* pnl = root ? root->Add<TutorialPanel>() : nullptr;
    if (!pnl) {
        kiln::Log::Error("TutorialManager: the tutorial panel could not be opened");
        return;
    }
    hasShow = true;
    kiln::Log::Info("tutorial: first start");
    std::vector<std::unique_ptr<BaseTutorial>> steps;
    // Done once the player has been shown the button (a missing button is not "done").
    auto done = [] {
        if (DataContral::playerData) DataContral::playerData->ShowNewPlayerTutorial = false;
    };
    steps.push_back(std::make_unique<ClickTutorial>(pnl, true, kiln::Vector3{0, 0, 0}, HomeButton,
                                                    Events::None, done, true));
    pnl->StartTutorial(std::move(steps), [pnl] {
        OnFinish(pnl);
        hasShow = false;
    });
}

bool TutorialManager::ShowForNewPlayer() {
    const PlayerInfo* player = DataContral::playerData.get();
    if (!player || !player->ShowNewPlayerTutorial || player->Level < 1 || hasShow) return false;
    GameFirstStartTutorial();
    return hasShow;
}

void TutorialManager::OnFinish(TutorialPanel*, bool) {
    if (UIRoot* root = UIRoot::Inst()) root->Close<TutorialPanel>();
}

}  // namespace meltrun
