/*
 * Measures how long the game was away from a saved clock mark and, when that is long enough,
 * starts a routine that opens the offline panel. Init does the check and then hooks SaveTime to
 * OnTimeChange, so the mark keeps moving while the game runs. The routine gets the measured
 * minutes as an argument, so later marks do not change the offer.
 */
#include "game/data/OfflineControl.h"

#include "game/data/DataContral.h"
#include "game/tutorial/TutorialPanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/OfflinePanel.h"
#include "game/ui/UIRoot.h"
#include "kiln/core/Log.h"

namespace meltrun {

void OfflineControl::Awake() {
    s_Inst = this;
}

void OfflineControl::OnDestroy() {
    EvtDispatcher::RemoveListener(Events::OnTimeChange,
                                  EvtListener::Of(this, &OfflineControl::SaveTime));
}

void OfflineControl::OnApplicationFocus(bool focused) {
    // Losing focus needs nothing here: the driver saves the records, mark included.
    if (focused) Init();
}

// The mark is read before SaveTime replaces it; the other order would measure about zero. A mark
// 600000 ms old gives 10 minutes and an offer, while exactly 5 minutes gives none.
void OfflineControl::Init() {
    PlayerInfo* player = DataContral::playerData.get();
    if (!player) {
        kiln::Log::Warning("OfflineControl.Init: the player record is not loaded yet");
        return;
    }
    if (player->OfflineTime < 0) {
        kiln::Log::Warning("OfflineControl: the saved clock mark ", player->OfflineTime,
                           " is not a time; a fresh mark is taken");
    } else if (player->OfflineTime != 0) {
        const double minutes = GetOfflineTime();
        if (minutes < 0) {
            kiln::Log::Warning("OfflineControl: the saved clock mark is ", -minutes,
                               " minutes in the future (clock set back?); nothing is offered");
        } else if (minutes > kMinMinutes) {
            Show(static_cast<float>(minutes));
        }
    }
    SaveTime();
    // One listener however often Init runs.
    const EvtListener tick = EvtListener::Of(this, &OfflineControl::SaveTime);
    EvtDispatcher::RemoveListener(Events::OnTimeChange, tick);
    EvtDispatcher::AddListener(Events::OnTimeChange, tick);
}

// The event parameters go unused; their default lets Init call this directly.
void OfflineControl::SaveTime(const EvtParams&) {
    if (DataContral::playerData) DataContral::playerData->OfflineTime = DataContral::NowTime();
}

double OfflineControl::GetOfflineTime() const {
    if (!DataContral::playerData) return 0;
    // In doubles: a corrupt mark must not overflow the subtraction.
    const double minutes = (static_cast<double>(DataContral::NowTime()) -
                            static_cast<double>(DataContral::playerData->OfflineTime)) /
                           60000.0;
    kiln::Log::Info("OfflineTime: ", minutes, " minutes");
    return minutes;
}

void OfflineControl::Show(float time) {
    // An offer still waiting is stopped first, so the newest time replaces it instead of a second
    // offer waiting beside it.
    IShowOfffLinePanel.Stop();
    IShowOfffLinePanel = kiln::StartRoutine(this, IShow(time));
}

kiln::Routine OfflineControl::IShow(float time) {
    // The panel pays into the level's money counter: wait for the level (at start-up the
    // check runs while the start scene is still loading).
    while (!UIRoot::Inst() || !UIRoot::Inst()->Get<MainPanel>())
        co_await kiln::NextFrame();
    // 50 waits of 0.2 seconds give a tutorial about 10 seconds to close; the wait for the level
    // above has no limit.
    int count = 0;
    while (true) {
        // The root is fetched again on each turn because it may have changed during the wait.
        UIRoot* root = UIRoot::Inst();
        if (root && !root->Get<TutorialPanel>()) {
            if (OfflinePanel* panel = root->Add<OfflinePanel>()) panel->SetTime(time);
            co_return;
        }
        co_await kiln::WaitForSeconds(kWaitStep);
        if (++count >= kMaxWaits) {
            kiln::Log::Info("OfflineControl: a tutorial stayed open; the offer is dropped");
            co_return;
        }
    }
}

}  // namespace meltrun
